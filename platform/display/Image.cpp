/*
 * Builds image nodes from files or from bitmaps already in memory. A directory and name become a
 * path, the path becomes the variant that suits the content scale, and ImageCache loads it; a
 * bitmap skips these steps. The content scale is shared state read while a path is being resolved,
 * so images made before a change keep their path and natural size.
 */
#include "platform/display/Image.h"

#include <filesystem>

namespace tav {

namespace {
double g_contentScale = 1.0;

std::string withSuffix(const std::string& path, const char* suffix) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}
} // namespace

void Image::setContentScale(double s) { g_contentScale = s > 0 ? s : 1; }
double Image::contentScale() { return g_contentScale; }

std::string Image::resolveVariant(const std::string& plainPath, double* variantScale) {
    // With an error code is_regular_file doesn't throw; a failed lookup counts as no variant.
    std::error_code ec;
    if (g_contentScale >= 2.5) {
        auto p = withSuffix(plainPath, "@3x");
        if (std::filesystem::is_regular_file(p, ec)) {
            if (variantScale) *variantScale = 3;
            return p;
        }
    }
    if (g_contentScale >= 1.5) {
        auto p = withSuffix(plainPath, "@2x");
        if (std::filesystem::is_regular_file(p, ec)) {
            if (variantScale) *variantScale = 2;
            return p;
        }
    }
    if (variantScale) *variantScale = 1;
    return plainPath;
}

std::shared_ptr<Image> Image::fromPath(Group* parent, const std::string& plain, double w, double h,
                                       ImageError* err) {
    double vs = 1;
    std::string path = resolveVariant(plain, &vs);
    ImageError e = ImageError::None;
    BitmapPtr bmp = ImageCache::instance().load(path, &e);
    if (err) *err = e;
    if (!bmp) return nullptr;
    auto img = std::make_shared<Image>();
    img->path_ = path;
    img->bitmap_ = bmp;
    // A 200 pixel wide "@2x" file is 100 points wide.
    img->naturalW_ = bmp->width / vs;
    img->naturalH_ = bmp->height / vs;
    // Both sizes must be positive to count: w = 50 with h = 0 gives the natural size on both
    // sides, whereas fromBitmap settles each side by itself.
    img->width_ = (w > 0 && h > 0) ? w : img->naturalW_;
    img->height_ = (w > 0 && h > 0) ? h : img->naturalH_;
    if (parent) parent->insert(img);
    return img;
}

std::shared_ptr<Image> Image::create(Group* parent, fs::Dir dir, const std::string& name, double w, double h,
                                     ImageError* err) {
    auto* fsys = fs::FileSystem::current();
    auto path = fsys ? fsys->path(dir, name) : std::nullopt;
    if (!path) {
        if (err) *err = ImageError::BadName;
        return nullptr;
    }
    return fromPath(parent, *path, w, h, err);
}

std::shared_ptr<Image> Image::fromBitmap(Group* parent, BitmapPtr bmp, double w, double h) {
    if (!bmp) return nullptr;
    auto img = std::make_shared<Image>();
    img->bitmap_ = bmp;
    img->naturalW_ = bmp->width;
    img->naturalH_ = bmp->height;
    img->width_ = w > 0 ? w : bmp->width;
    img->height_ = h > 0 ? h : bmp->height;
    if (parent) parent->insert(img);
    return img;
}

BitmapPtr Image::bitmap() const {
    if (!path_.empty()) {
        // Re-validate against the cache so a rewritten file shows its new picture.
        auto b = ImageCache::instance().load(path_);
        // If the file no longer loads, the last good picture stays.
        if (b) bitmap_ = b;
    }
    return bitmap_;
}

void Image::setCornerOffsets(const std::array<Point, 4>& offsets) {
    corners_ = offsets;
    touch();
}

bool Image::hasCornerOffsets() const {
    for (auto& p : corners_)
        if (p.x != 0 || p.y != 0) return true;
    return false;
}

} // namespace tav
