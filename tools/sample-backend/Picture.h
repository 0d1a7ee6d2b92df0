// Generated pictures for the sample backend: PNG bytes drawn in memory.
//
// A picture is a diagonal gradient of a base colour with a few discs whose
// places come from the picture's name, so each story has its own recognisable
// photo and the same name always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace tav::backend {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// PNG file bytes of width x height pixels (each clamped to 1..2048), or an
// empty string when encoding fails.
std::string makePicturePng(int width, int height, Rgb base, const std::string& name);

} // namespace tav::backend
