#pragma once
// Colour filters applied in place to premultiplied ARGB32 pixels (Cairo's
// layout), in device pixels.
//
// Greyscale: luminance in every channel (a share of the way there for a
// partial greyscale layer). Brightness: towards white by
// `intensity` (1 = white, 0 = unchanged). Pixelate: each block of
// `blockSize` pixels (from the top-left of the buffer) takes its average.
// Blur: three box passes that together spread about `blurSize` pixels.

#include "platform/display/Node.h"

#include <cstdint>

namespace tav {

void applyFilter(std::uint8_t* data, int width, int height, int stride, const Filter& f);
// A node's whole chain, in its fixed order: the greyscale layer (0..1, a
// blend towards the luminance) first, then the filter slot.
void applyFilters(std::uint8_t* data, int width, int height, int stride, double greyscale, const Filter& f);

} // namespace tav
