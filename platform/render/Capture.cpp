/*
 * Renders a region of a stage into a bitmap and hands it on as it is, as a PNG file or as an image
 * node. clip() settles the region in points first, and toPng() and toImage() both go through
 * toBitmap(), so they share its limits. A failure comes back as a null pointer or false.
 */
#include "platform/render/Capture.h"

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tav {

Bounds Capture::clip(const Stage& stage, CaptureRegion r) {
    Bounds screen{0, 0, stage.contentWidth(), stage.contentHeight()};
    // NaN is refused, but an infinite width or height passes and is cut to the screen. On a wide
    // enough stage, x = -10 with width 50 gives 0 to 40.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || std::isnan(r.width) || std::isnan(r.height)) return {};
    if (r.width <= 0 || r.height <= 0) return screen;
    Bounds b{std::max(r.x, 0.0), std::max(r.y, 0.0), std::min(r.x + r.width, screen.xMax),
             std::min(r.y + r.height, screen.yMax)};
    if (b.empty()) return {};
    return b;
}

BitmapPtr Capture::toBitmap(const Stage& stage, CaptureRegion region, CaptureUnits units, Renderer* renderer) {
    Bounds b = clip(stage, region);
    if (b.empty()) return nullptr;
    const double s = units == CaptureUnits::Pixels ? (stage.pixelScale() > 0 ? stage.pixelScale() : 1) : 1;
    // Written as a negated less-than so that NaN fails too; it also keeps lround() and the int
    // casts within range.
    if (!(b.width() * s < 1e6 && b.height() * s < 1e6)) return nullptr;
    const int w = static_cast<int>(std::lround(b.width() * s)), h = static_cast<int>(std::lround(b.height() * s));
    if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 16384.0 * 16384.0) return nullptr;
    auto bmp = Bitmap::make(w, h);
    (renderer ? *renderer : Renderer::shared()).render(stage, *bmp, s, b.xMin, b.yMin);
    return bmp;
}

bool Capture::toPng(const Stage& stage, const std::string& path, CaptureRegion region, CaptureUnits units,
                    Renderer* renderer) {
    BitmapPtr bmp = toBitmap(stage, region, units, renderer);
    return bmp && writePng(*bmp, path);
}

ImagePtr Capture::toImage(const Stage& stage, Group* parent, CaptureRegion region, CaptureUnits units,
                          Renderer* renderer) {
    Bounds b = clip(stage, region);
    BitmapPtr bmp = toBitmap(stage, region, units, renderer);
    if (!bmp) return nullptr;
    // Sized in points, whatever the bitmap's pixels: 100 points captured at pixel scale 2 are 200
    // pixels shown 100 points wide.
    auto img = Image::fromBitmap(parent, bmp, b.width(), b.height());
    if (img) img->setPosition(b.xMin, b.yMin);
    return img;
}

bool writePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || path.empty() ||
        bitmap.data.size() < static_cast<std::size_t>(bitmap.stride) * bitmap.height ||
        bitmap.stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bitmap.width))
        return false;
    // cairo reads the caller's buffer without copying it. If creation fails it returns an error
    // surface rather than null, and the write below reports that status.
    cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<unsigned char*>(bitmap.data.data()),
                                                             CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                                             bitmap.stride);
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

} // namespace tav
