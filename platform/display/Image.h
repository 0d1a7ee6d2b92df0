#pragma once
#include "platform/display/Bitmap.h"
#include "platform/display/Node.h"
#include "platform/fs/FileSystem.h"

#include <array>

namespace tav {

// A picture from a file (decoded lazily through ImageCache) or from pixels in
// memory (a capture). The fill colour tints it (white = untinted).
class Image : public Node {
public:
    Image() : Node(NodeKind::Image) { sized_ = true; }

    // Makes an image of `name` in `dir`, at w x h points, or at its natural
    // size when w or h is 0. Returns null on failure and says why in *err
    // (a missing file, an undecodable one, a refused name); each failing path
    // is logged once. Resolves "@2x"/"@3x" variants from the content scale.
    static std::shared_ptr<Image> create(Group* parent, fs::Dir dir, const std::string& name,
                                         double w = 0, double h = 0, ImageError* err = nullptr);
    // From an absolute path (tests, captures written to files).
    static std::shared_ptr<Image> fromPath(Group* parent, const std::string& path, double w = 0,
                                           double h = 0, ImageError* err = nullptr);
    static std::shared_ptr<Image> fromBitmap(Group* parent, BitmapPtr bmp, double w, double h);

    // Device pixels per content point; picks the "@2x" variant from 1.5 and
    // "@3x" from 2.5. Set by the runtime from the device profile.
    static void setContentScale(double s);
    static double contentScale();
    // The file that `name` resolves to for the current scale (variant or plain),
    // or the plain path when no variant exists.
    static std::string resolveVariant(const std::string& plainPath, double* variantScale = nullptr);

    const std::string& path() const { return path_; }
    BitmapPtr bitmap() const;
    // Natural size in points (pixels divided by the variant's scale).
    double naturalWidth() const { return naturalW_; }
    double naturalHeight() const { return naturalH_; }

    // Moves the four corners (top-left, top-right, bottom-right, bottom-left)
    // by offsets in points; all zero = a plain rectangle.
    void setCornerOffsets(const std::array<Point, 4>& offsets);
    const std::array<Point, 4>& cornerOffsets() const { return corners_; }
    bool hasCornerOffsets() const;

private:
    std::string path_;
    mutable BitmapPtr bitmap_;
    double naturalW_ = 0, naturalH_ = 0;
    std::array<Point, 4> corners_{};
};

using ImagePtr = std::shared_ptr<Image>;

} // namespace tav
