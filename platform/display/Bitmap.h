#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// Decoded pixels: premultiplied ARGB32 in native byte order (Cairo's
// CAIRO_FORMAT_ARGB32), rows of `stride` bytes.
struct Bitmap {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> data;

    static std::shared_ptr<Bitmap> make(int w, int h);
    std::uint32_t pixel(int x, int y) const;  // 0xAARRGGBB, premultiplied
    // Un-premultiplied channels of a pixel, 0..255.
    void rgba(int x, int y, int& r, int& g, int& b, int& a) const;
};

using BitmapPtr = std::shared_ptr<const Bitmap>;

enum class ImageError { None, Missing, Undecodable, BadName };
const char* imageErrorName(ImageError e);

// Decodes by content (a ".png" may hold JPEG). Decoded pictures are cached by
// path, modification time and size, so a rewritten file decodes again.
class ImageCache {
public:
    static ImageCache& instance();
    BitmapPtr load(const std::string& path, ImageError* err = nullptr);
    // Decode from memory (no caching).
    static BitmapPtr decode(const std::uint8_t* bytes, std::size_t n);
    void clear();
    std::size_t size() const;
    std::size_t decodes() const { return decodes_; }
private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::size_t decodes_ = 0;
};

} // namespace tav
