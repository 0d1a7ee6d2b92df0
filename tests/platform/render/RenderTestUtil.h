/*
 * Supplies the stage, renderer, scratch folder and pixel tools that the render tests share. A test
 * adds nodes to layer(), calls frame() to render them into a bitmap, then reads pixels with px()
 * and compares them with near(). Bitmaps hold premultiplied ARGB, so the writers take
 * premultiplied colours while px() returns straight ones.
 */
#pragma once
// Small helpers for pixel checks: a stage rendered without background, and
// un-premultiplied pixel reads.

#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace tav::testing {

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
};

// Half-transparent red, stored as 0x80800000, therefore reads as about {255, 0, 0, 128}. Expected
// values in tests are written in this straight form.
inline Px px(const Bitmap& bmp, int x, int y) {
    Px p;
    bmp.rgba(x, y, p.r, p.g, p.b, p.a);
    return p;
}

// Returns an AssertionResult instead of a bool so that a failed EXPECT_TRUE prints both colours.
inline ::testing::AssertionResult near(Px p, Px want, int tol = 3) {
    // The limit is inclusive: with the default 3, a wanted 128 accepts 125 to 131.
    auto d = [&](int a, int b) { return std::abs(a - b) <= tol; };
    if (d(p.r, want.r) && d(p.g, want.g) && d(p.b, want.b) && d(p.a, want.a)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a
                                         << ") want (" << want.r << "," << want.g << "," << want.b << ","
                                         << want.a << ")";
}

constexpr Px kClear{0, 0, 0, 0};
constexpr Px kRed{255, 0, 0, 255};
constexpr Px kWhite{255, 255, 255, 255};

// Bounding box of pixels with alpha above a threshold; empty when none.
struct Ink {
    // The box starts inside out, so the first pixel found sets all four sides, and an untouched
    // box reports empty. x1 and y1 are inclusive; the width is x1 - x0 + 1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};
inline Ink ink(const Bitmap& bmp, int threshold = 16) {
    Ink k;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x)
            if ((bmp.pixel(x, y) >> 24) > static_cast<unsigned>(threshold)) {
                k.x0 = std::min(k.x0, x), k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x), k.y1 = std::max(k.y1, y);
            }
    return k;
}

struct RenderFixture : ::testing::Test {
    std::shared_ptr<Stage> stage = Stage::create(40, 30);
    Renderer renderer;
    Group* layer() { return stage->screens(); }
    // The scale stays set on the stage after the call. Without the background, pixels no node
    // touches stay fully transparent and compare equal to kClear.
    BitmapPtr frame(double scale = 1, bool background = false) {
        stage->setPixelScale(scale);
        return renderer.renderStage(*stage, background);
    }
};

// A per-test scratch folder under the build tree, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // Must be constructed while a test is running, since gtest returns null here otherwise.
        // The folder is named after the test, so a second TempDir in the same test would wipe the
        // first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::path(TAVRIN_BINARY_DIR) / "test-tmp" / "render" /
               (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A w x h bitmap of one premultiplied colour.
inline std::shared_ptr<Bitmap> solid(int w, int h, std::uint32_t argb) {
    auto b = Bitmap::make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(b->data.data() + y * b->stride + x * 4, &argb, 4);
    return b;
}
// Coordinates must lie inside the bitmap; rows are stride bytes apart, which may be more than
// width * 4.
inline void setPixel(Bitmap& b, int x, int y, std::uint32_t argb) {
    std::memcpy(b.data.data() + y * b.stride + x * 4, &argb, 4);
}

} // namespace tav::testing
