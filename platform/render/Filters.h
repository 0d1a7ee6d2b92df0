#pragma once
// Colour filters applied in place to premultiplied ARGB32 pixels (Cairo's
// layout), in device pixels.
//
// Greyscale: luminance in every channel. Brightness: towards white by
// `intensity` (1 = white, 0 = unchanged). Pixelate: each block of
// `blockSize` pixels (from the top-left of the buffer) takes its average.
// Blur: three box passes that together spread about `blurSize` pixels.

#include "platform/display/Node.h"

#include <cstdint>

namespace tav {

void applyFilter(std::uint8_t* data, int width, int height, int stride, const Filter& f);

} // namespace tav
