#pragma once
// Text measured and shaped with Pango, in content points.
//
// One private Pango context at a fixed reference resolution (72 dpi, so one
// point is one unit), with hinting off and glyph positions unrounded: the
// logical advances do not depend on the device's pixel scale, so wrapping is
// the same on every profile, headless or windowed. The renderer draws the
// very layouts this class makes (makeLayout), so what is measured is what is
// drawn. Font names ("Roboto-Bold", "RobotoCondensed-Light", ...) map to
// fontconfig families and weights; an unknown name falls back to Roboto
// Regular and is logged once.
//
// Measurements are cached by (font, size, wrap width, alignment, text): a
// word or a headline measured again is a lookup, not a shaping. The cache
// is a bounded LRU (kDefaultMeasureCacheEntries entries unless set; the
// least recently used entry goes first), so a long session of changing
// texts keeps it small. Fonts never change under a running process, so an
// entry stays right for as long as it is kept.
//
// Single-threaded, like the rest of the scene graph.

#include "platform/display/Text.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace tav {

struct FontSpec {
    std::string family;  // fontconfig family, "Roboto" or "Roboto Condensed"
    int weight = 400;    // CSS-like weight, 100..900
    bool italic = false;
    bool known = true;   // false when the name fell back to Roboto Regular
};

class PangoTextMetrics : public TextMetrics {
public:
    PangoTextMetrics();
    ~PangoTextMetrics() override;
    PangoTextMetrics(const PangoTextMetrics&) = delete;
    PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

    // The process-wide instance the renderer draws with.
    static PangoTextMetrics& shared();
    // Makes the shared instance the current TextMetrics.
    static void install();

    TextLayoutInfo measure(const std::string& text, const std::string& font, double size, double wrapWidth,
                           TextAlign align) override;

    // A new layout (caller unrefs with g_object_unref) set up exactly as
    // measure() sets it up. Coordinates are content points.
    PangoLayout* makeLayout(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align);
    // Reads the layout's box as measure() reports it.
    static TextLayoutInfo info(PangoLayout* layout);

    static FontSpec parseFontName(const std::string& name);

    // --- measure cache -----------------------------------------------------------
    static constexpr std::size_t kDefaultMeasureCacheEntries = 8192;
    // 0 turns the cache off (every measure shapes); fewer entries than held
    // drops the least recently used at once.
    void setMeasureCacheLimit(std::size_t entries);
    std::size_t measureCacheLimit() const { return cacheLimit_; }
    std::size_t measureCacheSize() const { return cache_.size(); }
    void clearMeasureCache();
    // The one key for (text, font, size, wrap width, alignment), shared by
    // this cache and the renderer's shaped layouts.
    static std::string layoutKey(const std::string& text, const std::string& font, double size, double wrapWidth,
                                 TextAlign align);
    // Measures answered from the cache, and those that shaped (for tests).
    std::size_t measureHits() const { return hits_; }
    std::size_t measureMisses() const { return misses_; }

private:
    PangoFontDescription* description(const std::string& font, double size);
    TextLayoutInfo shapeAndMeasure(const std::string& text, const std::string& font, double size, double wrapWidth,
                                   TextAlign align);
    void trimCache(std::size_t limit);

    PangoContext* context_ = nullptr;

    using Lru = std::list<std::pair<std::string, TextLayoutInfo>>;  // most recent first
    Lru lru_;
    std::unordered_map<std::string_view, Lru::iterator> cache_;      // views into lru_'s keys
    std::size_t cacheLimit_ = kDefaultMeasureCacheEntries;
    std::size_t hits_ = 0, misses_ = 0;
};

} // namespace tav
