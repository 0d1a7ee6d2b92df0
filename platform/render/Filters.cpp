/*
 * Changes premultiplied ARGB32 pixels in place: a blend to grey, a push towards white, a block
 * average or a blur. applyFilters runs the grey layer, then hands the same buffer to applyFilter,
 * which picks one effect by the filter's kind. Both return early on a null buffer or an empty
 * size, so the helpers can assume at least one pixel.
 */
#include "platform/render/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tav {

namespace {

// Copying the bytes puts no alignment or aliasing demand on the buffer. The word is in native byte
// order, as Cairo stores it, so a shift by 24 gives alpha on any machine.
inline std::uint32_t load(const std::uint8_t* row, int x) {
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}
inline void store(std::uint8_t* row, int x, std::uint32_t v) { std::memcpy(row + x * 4, &v, 4); }

// `amount` of the way to the luminance (1 = fully grey).
void greyscale(std::uint8_t* data, int w, int h, int stride, double amount = 1) {
    amount = std::clamp(amount, 0.0, 1.0);
    if (!(amount > 0)) return;
    const int ki = static_cast<int>(std::lround(amount * 256));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = load(row, x);
            std::uint32_t a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // Premultiplied channels stay premultiplied under a weighted sum.
            std::uint32_t l = std::min<std::uint32_t>(a, (r * 77 + g * 150 + b * 29 + 128) >> 8);
            if (ki < 256) {
                const int li = static_cast<int>(l);
                auto toward = [&](std::uint32_t c) {
                    const int ci = static_cast<int>(c);
                    // Adding 128 rounds before the shift: for c 200, l 100 and ki 128 the step is
                    // (-12800 + 128) >> 8 = -50, giving 150.
                    return static_cast<std::uint32_t>(ci + (((li - ci) * ki + 128) >> 8));
                };
                store(row, x, (a << 24) | (toward(r) << 16) | (toward(g) << 8) | toward(b));
            } else {
                store(row, x, (a << 24) | (l << 16) | (l << 8) | l);
            }
        }
    }
}

void brightness(std::uint8_t* data, int w, int h, int stride, double k) {
    k = std::clamp(k, 0.0, 1.0);
    if (k == 0) return;
    const int ki = static_cast<int>(std::lround(k * 256));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = load(row, x);
            int a = v >> 24;
            if (a == 0) continue;
            // Closes a share of the gap between c and alpha, so the result stays within alpha: a
            // 200, c 100 and ki 128 give 150.
            auto up = [&](int c) { return c + (((a - c) * ki + 128) >> 8); };  // white premultiplied is a
            int r = up((v >> 16) & 0xff), g = up((v >> 8) & 0xff), b = up(v & 0xff);
            store(row, x, (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b));
        }
    }
}

void pixelate(std::uint8_t* data, int w, int h, int stride, double blockSize) {
    const int bs = std::max(1, static_cast<int>(std::lround(blockSize)));
    if (bs == 1) return;
    for (int by = 0; by < h; by += bs) {
        for (int bx = 0; bx < w; bx += bs) {
            const int ex = std::min(w, bx + bs), ey = std::min(h, by + bs);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = by; y < ey; ++y) {
                const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
                for (int x = bx; x < ex; ++x) {
                    std::uint32_t v = load(row, x);
                    for (int c = 0; c < 4; ++c) sum[c] += (v >> (c * 8)) & 0xff;
                }
            }
            // Counts the pixels really summed, so a block cut off at the right or bottom edge is
            // not darkened: width 10 with block 4 ends in a block 2 wide.
            const std::uint64_t n = static_cast<std::uint64_t>(ex - bx) * (ey - by);
            std::uint32_t avg = 0;
            for (int c = 0; c < 4; ++c) avg |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (c * 8);
            for (int y = by; y < ey; ++y) {
                std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
                for (int x = bx; x < ex; ++x) store(row, x, avg);
            }
        }
    }
}

// One box pass of radius r along a line of n pixels, `step` bytes apart.
void boxLine(std::uint8_t* p, int n, int step, int r, std::vector<std::uint32_t>& tmp) {
    tmp.resize(n);
    // Works from a copy, because the output overwrites p while the window still needs the old
    // values behind it.
    for (int i = 0; i < n; ++i) std::memcpy(&tmp[i], p + static_cast<std::size_t>(i) * step, 4);
    const int win = 2 * r + 1;
    std::uint32_t sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
        if (i < 0 || i >= n) return;  // outside is transparent
        std::uint32_t v = tmp[i];
        // The sums are unsigned and a subtraction wraps, which comes out right because a pixel is
        // taken out only after it was added.
        for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<int>((v >> (c * 8)) & 0xff);
    };
    // Loads the window of pixel 0 except its right end, which the loop adds first. The cost per
    // pixel is then the same for every radius.
    for (int i = -r; i < r; ++i) add(i, 1);
    for (int i = 0; i < n; ++i) {
        add(i + r, 1);
        std::uint32_t out = 0;
        // The divisor stays the full window even at the ends, so edges fade out: with r 1, a line
        // of 90, 0, 0 becomes 30, 30, 0.
        for (int c = 0; c < 4; ++c) out |= ((sum[c] + win / 2) / win) << (c * 8);
        std::memcpy(p + static_cast<std::size_t>(i) * step, &out, 4);
        add(i - r, -1);
    }
}

void blur(std::uint8_t* data, int w, int h, int stride, double size) {
    // Three passes of radius r reach 3r pixels, so size 9 gives r 3. Small positive sizes are
    // lifted to r 1.
    const int r = std::max(1, static_cast<int>(std::lround(std::max(0.0, size) / 3)));
    if (size <= 0) return;
    std::vector<std::uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(data + static_cast<std::size_t>(y) * stride, w, 4, r, tmp);
        for (int x = 0; x < w; ++x) boxLine(data + x * 4, h, stride, r, tmp);
    }
}

} // namespace

void applyFilters(std::uint8_t* data, int width, int height, int stride, double grey, const Filter& f) {
    if (!data || width <= 0 || height <= 0) return;
    greyscale(data, width, height, stride, grey);
    applyFilter(data, width, height, stride, f);
}

void applyFilter(std::uint8_t* data, int width, int height, int stride, const Filter& f) {
    if (!data || width <= 0 || height <= 0) return;
    switch (f.kind) {
        case FilterKind::None: break;
        case FilterKind::Greyscale: greyscale(data, width, height, stride); break;
        case FilterKind::Brightness: brightness(data, width, height, stride, f.intensity); break;
        case FilterKind::Pixelate: pixelate(data, width, height, stride, f.blockSize); break;
        case FilterKind::Blur: blur(data, width, height, stride, f.blurSize); break;
    }
}

} // namespace tav
