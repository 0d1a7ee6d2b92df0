/*
 * Draws a PNG in memory. A hash of the name seeds the random source that places three discs, then
 * every pixel gets the base colour plus a gradient and the shade of each disc covering it. The PNG
 * writer passes its encoded bytes to a callback that appends them to the returned string.
 */
#include "tools/sample-backend/Picture.h"

#include "tools/sample-backend/Random.h"

#include <algorithm>
#include <vector>

#include <stb/stb_image_write.h>

namespace tav::backend {

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

std::string makePicturePng(int width, int height, Rgb base, const std::string& name)
{
    // Clamped before anything else, because both sizes fix the buffer length and serve as divisors
    // in the gradient.
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);

    Random rng(hashText(name));
    struct Disc {
        double x, y, radius;
        int shade;
    };
    Disc discs[3];
    for (auto& d : discs) {
        // The order of these draws is part of the picture: swapping two of them changes the image
        // for the same name.
        d.x = static_cast<double>(rng.range(0, 1000)) / 1000.0 * width;
        d.y = static_cast<double>(rng.range(0, 1000)) / 1000.0 * height;
        d.radius = (0.1 + static_cast<double>(rng.range(0, 250)) / 1000.0) * std::min(width, height);
        d.shade = static_cast<int>(rng.range(-70, 70));
    }

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Darker towards the bottom right.
            double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2.0;
            // Runs from +30 at the top left towards -60, for example -15 at t = 0.5.
            int shade = static_cast<int>(-60.0 * t + 30.0 * (1.0 - t));
            for (const auto& d : discs) {
                double dx = x - d.x, dy = y - d.y;
                if (dx * dx + dy * dy <= d.radius * d.radius)
                    shade += d.shade;
            }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = clampByte(base.r + shade);
            p[1] = clampByte(base.g + shade);
            p[2] = clampByte(base.b + shade);
        }
    }

    std::string out;
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, 3, pixels.data(), width * 3))
        return {};
    return out;
}

} // namespace tav::backend
