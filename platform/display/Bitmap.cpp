/*
 * Holds 32-bit pictures and decodes image files into them through stb_image, with a cache in
 * front. Pixels are words with alpha in the top byte, then red, green and blue, and the colours
 * are premultiplied by alpha: decode multiplies, rgba divides back. load checks the file's time
 * and size on every call, so a changed file is decoded again.
 */
#include "platform/display/Bitmap.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

namespace tav {

// Negative sizes become 0, giving an empty bitmap. Rows are packed without padding, and the zero
// fill makes every pixel transparent.
std::shared_ptr<Bitmap> Bitmap::make(int w, int h) {
    auto b = std::make_shared<Bitmap>();
    b->width = w > 0 ? w : 0;
    b->height = h > 0 ? h : 0;
    b->stride = b->width * 4;
    b->data.assign(static_cast<std::size_t>(b->stride) * b->height, 0);
    return b;
}

std::uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // memcpy reads the word without assuming that the byte buffer is aligned or may be aliased as
    // 32-bit integers.
    const std::uint8_t* p = data.data() + static_cast<std::size_t>(y) * stride + x * 4;
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Bitmap::rgba(int x, int y, int& r, int& g, int& b, int& a) const {
    std::uint32_t v = pixel(x, y);
    a = (v >> 24) & 0xff;
    int pr = (v >> 16) & 0xff, pg = (v >> 8) & 0xff, pb = v & 0xff;
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    // Undoes the premultiplying with rounding: a stored 100 at alpha 128 gives (25500 + 64) / 128
    // = 199. The cap matters when a stored colour exceeds its alpha: 130 at alpha 128 would give
    // 259. Alpha 0 has returned above, so there is no division by zero.
    r = std::min(255, (pr * 255 + a / 2) / a);
    g = std::min(255, (pg * 255 + a / 2) / a);
    b = std::min(255, (pb * 255 + a / 2) / a);
}

const char* imageErrorName(ImageError e) {
    switch (e) {
        case ImageError::None: return "none";
        case ImageError::Missing: return "missing file";
        case ImageError::Undecodable: return "undecodable file";
        case ImageError::BadName: return "refused file name";
    }
    return "?";
}

struct ImageCache::Entry {
    std::string path;
    std::filesystem::file_time_type mtime;
    std::uintmax_t size = 0;
    BitmapPtr bitmap;
};

ImageCache& ImageCache::instance() {
    static ImageCache cache;
    return cache;
}

BitmapPtr ImageCache::decode(const std::uint8_t* bytes, std::size_t n) {
    // stb_image takes the length as an int, so larger buffers are refused before the cast.
    if (!bytes || n == 0 || n > 0x7fffffff) return nullptr;
    int w = 0, h = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel
    // count and is not used.
    unsigned char* px = stbi_load_from_memory(bytes, static_cast<int>(n), &w, &h, &comp, 4);
    if (!px) return nullptr;
    auto bmp = Bitmap::make(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* s = px + (static_cast<std::size_t>(y) * w + x) * 4;
            unsigned a = s[3];
            // Adding 127 rounds to the nearest step: 199 at alpha 128 gives (25472 + 127) / 255 =
            // 100, which rgba turns back into 199.
            unsigned r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            std::uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
            std::memcpy(bmp->data.data() + static_cast<std::size_t>(y) * bmp->stride + x * 4, &v, 4);
        }
    }
    stbi_image_free(px);
    return bmp;
}

BitmapPtr ImageCache::load(const std::string& path, ImageError* err) {
    namespace sfs = std::filesystem;
    auto fail = [&](ImageError e) -> BitmapPtr {
        if (err) *err = e;
        static std::set<std::string> logged;
        // Each path is logged once per run, whichever error came first; err is still set on every
        // failure.
        if (logged.insert(path).second)
            std::fprintf(stderr, "image: %s: %s\n", imageErrorName(e), path.c_str());
        return nullptr;
    };
    std::error_code ec;
    if (!sfs::is_regular_file(path, ec)) return fail(ImageError::Missing);
    auto mtime = sfs::last_write_time(path, ec);
    auto size = sfs::file_size(path, ec);
    if (ec) return fail(ImageError::Missing);
    for (auto& e : entries_) {
        if (e->path == path && e->mtime == mtime && e->size == size) {
            // A file that failed to decode is remembered too, so a picture
            // drawn every frame does not re-read a broken file every frame.
            if (!e->bitmap) return fail(ImageError::Undecodable);
            if (err) *err = ImageError::None;
            return e->bitmap;
        }
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decodes_++;
    BitmapPtr bmp = decode(bytes.data(), bytes.size());
    // Drops the entry for an older state of this file, so a path has at most one entry.
    std::erase_if(entries_, [&](auto& e) { return e->path == path; });
    auto e = std::make_shared<Entry>();
    e->path = path, e->mtime = mtime, e->size = size, e->bitmap = bmp;
    // New entries go to the end and a hit does not move one, so the entry dropped at the limit is
    // the one decoded longest ago, even if it is still in use.
    entries_.push_back(e);
    // Keep the cache bounded: drop the oldest entries past a few hundred.
    if (entries_.size() > 256) entries_.erase(entries_.begin());
    if (!bmp) return fail(ImageError::Undecodable);
    if (err) *err = ImageError::None;
    return bmp;
}

// Forgets failed decodes too, so a broken file is read again on its next load. The decode count
// and the record of logged paths stay.
void ImageCache::clear() { entries_.clear(); }
std::size_t ImageCache::size() const { return entries_.size(); }

} // namespace tav
