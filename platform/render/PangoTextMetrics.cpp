/*
 * Turns font names, sizes and texts into Pango layouts and measures them. measure looks up a flat
 * key in a hash map whose values point into a list kept in order of use; on a miss it shapes a
 * layout through makeLayout, reads its box with info and stores the result at the front of the
 * list. makeLayout resolves the font by way of parseFontName. The map's keys are views into the
 * list's strings, so a map entry has to go before its list node.
 */
#include "platform/render/PangoTextMetrics.h"

#include "platform/text/Ascii.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace tav {

namespace {

// Compares without regard to ASCII case and sets rest to the prefix length on a match; on a
// mismatch rest keeps its old value.
bool startsWith(const std::string& s, const char* p, std::size_t& rest) {
    const std::string_view pre(p);
    if (s.size() < pre.size() || !text::equalsIgnoreCaseAscii(std::string_view(s).substr(0, pre.size()), pre))
        return false;
    rest = pre.size();
    return true;
}

// An empty name counts as Regular, which is what remains of "Roboto-" or "Roboto-Italic" once
// prefix and style are cut off. The match is case-sensitive.
int weightOf(const std::string& w, bool& ok) {
    ok = true;
    if (w == "Thin") return 100;
    if (w == "Light") return 300;
    if (w == "Regular" || w.empty()) return 400;
    if (w == "Medium") return 500;
    if (w == "Bold") return 700;
    if (w == "Black") return 900;
    ok = false;
    return 400;
}

} // namespace

FontSpec PangoTextMetrics::parseFontName(const std::string& name) {
    FontSpec spec;
    spec.family = "Roboto";
    std::size_t rest = 0;
    std::string tail;
    bool condensed = false;
    // Condensed names are tried before plain ones, and prefixes with a separator before those
    // without. Otherwise "Roboto-Condensed-Bold" would match "Roboto-" and leave "Condensed-Bold",
    // which is no known weight.
    if (startsWith(name, "RobotoCondensed-", rest) || startsWith(name, "Roboto-Condensed-", rest) ||
        startsWith(name, "Roboto Condensed ", rest)) {
        condensed = true;
        tail = name.substr(rest);
    } else if (startsWith(name, "Roboto-Condensed", rest) || startsWith(name, "RobotoCondensed", rest) ||
               startsWith(name, "Roboto Condensed", rest)) {
        condensed = true;
        tail = name.substr(rest);
    } else if (startsWith(name, "Roboto-", rest) || startsWith(name, "Roboto ", rest)) {
        tail = name.substr(rest);
    } else if (name == "Roboto") {
        tail = "";
    } else {
        spec.known = false;
        return spec;
    }
    // "LightItalic" becomes italic, with "Light" left for the weight lookup.
    if (tail.size() >= 6 && tail.compare(tail.size() - 6, 6, "Italic") == 0) {
        spec.italic = true;
        tail.erase(tail.size() - 6);
    }
    bool ok = true;
    spec.weight = weightOf(tail, ok);
    if (!ok) {
        spec.known = false;
        spec.weight = 400;
        spec.italic = false;
        return spec;
    }
    // Set last, so a condensed name with an unknown weight falls back to plain Roboto.
    if (condensed) spec.family = "Roboto Condensed";
    return spec;
}

PangoTextMetrics::PangoTextMetrics() {
    // A font map of our own: its resolution and options are not shared with
    // (or changed by) anyone else in the process.
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
    context_ = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(context_, 72.0);
    pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoTextMetrics::~PangoTextMetrics() {
    if (context_) g_object_unref(context_);
}

PangoTextMetrics& PangoTextMetrics::shared() {
    static PangoTextMetrics* m = new PangoTextMetrics();  // lives for the process: nodes may measure late
    return *m;
}

void PangoTextMetrics::install() { TextMetrics::setCurrent(&shared()); }

PangoFontDescription* PangoTextMetrics::description(const std::string& font, double size) {
    FontSpec spec = parseFontName(font);
    if (!spec.known) {
        // Kept for the whole process, so an unknown name is logged once however many layouts ask
        // for it.
        static std::set<std::string> logged;
        if (logged.insert(font).second)
            std::fprintf(stderr, "text: unknown font \"%s\", using Roboto-Regular\n", font.c_str());
    }
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, spec.family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(spec.weight));
    pango_font_description_set_style(d, spec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango keeps sizes in ints of 1/1024 point: keep them in range.
    const double s = size > 0 ? std::min(size, 4096.0) : 0;
    // An absolute size is not scaled by the resolution. The cap keeps the product at 4096 * 1024 =
    // 4194304, well inside an int; a negative or NaN size becomes 0.
    pango_font_description_set_absolute_size(d, s * PANGO_SCALE);
    return d;
}

PangoLayout* PangoTextMetrics::makeLayout(const std::string& text, const std::string& font, double size,
                                          double wrapWidth, TextAlign align) {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* d = description(font, size);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Invalid UTF-8 would make Pango warn and drop the text: show the valid part.
    const char* end = nullptr;
    // A false result leaves end at the first bad byte, so the text is cut there; a NUL inside the
    // text counts as bad too.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end))
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    else
        pango_layout_set_text(layout, text.data(), static_cast<int>(end - text.data()));
    if (wrapWidth > 0) {
        // At most 1e6 * 1024 = 1.024e9, which fits an int. Without a wrap width the text breaks at
        // its own line breaks alone.
        pango_layout_set_width(layout, static_cast<int>(std::min(wrapWidth, 1e6) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    switch (align) {
        case TextAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        case TextAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    }
    return layout;
}

TextLayoutInfo PangoTextMetrics::info(PangoLayout* layout) {
    TextLayoutInfo out;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    int widest = 0;
    // Reports the widest line rather than the wrap width, in points: 20480 Pango units are 20.
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        PangoRectangle r;
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &r);
        widest = std::max(widest, r.width);
    }
    out.width = static_cast<double>(widest) / PANGO_SCALE;
    out.height = static_cast<double>(logical.height) / PANGO_SCALE;
    out.lines = std::max(1, pango_layout_get_line_count(layout));
    out.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    return out;
}

TextLayoutInfo PangoTextMetrics::shapeAndMeasure(const std::string& text, const std::string& font, double size,
                                                 double wrapWidth, TextAlign align) {
    PangoLayout* layout = makeLayout(text, font, size, wrapWidth, align);
    TextLayoutInfo i = info(layout);
    g_object_unref(layout);
    return i;
}

std::string PangoTextMetrics::layoutKey(const std::string& text, const std::string& font, double size,
                                        double wrapWidth, TextAlign align) {
    // One flat key: the numbers by their bits (so 15 and 15.0000001 differ,
    // as their layouts may), the font name after its length (names and texts
    // may hold any byte, NUL too), then the text.
    const std::size_t fontBytes = font.size();
    std::string key;
    key.reserve(sizeof(double) * 2 + 1 + sizeof fontBytes + font.size() + text.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(reinterpret_cast<const char*>(&wrapWidth), sizeof wrapWidth);
    key.push_back(static_cast<char>(align));
    // The length marks where the font ends: without it, font "ab" with text "c" and font "a" with
    // text "bc" would share a key.
    key.append(reinterpret_cast<const char*>(&fontBytes), sizeof fontBytes);
    key.append(font);
    key.append(text);
    return key;
}

TextLayoutInfo PangoTextMetrics::measure(const std::string& text, const std::string& font, double size,
                                         double wrapWidth, TextAlign align) {
    if (cacheLimit_ == 0) {
        misses_++;
        return shapeAndMeasure(text, font, size, wrapWidth, align);
    }
    std::string key = layoutKey(text, font, size, wrapWidth, align);
    if (auto it = cache_.find(key); it != cache_.end()) {
        hits_++;
        // Moves the node to the front without copying it, so the iterator and the string view in
        // the map stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->second;
    }
    misses_++;
    TextLayoutInfo i = shapeAndMeasure(text, font, size, wrapWidth, align);
    lru_.emplace_front(std::move(key), i);
    // The view has to be taken from the string in the list: the local key has been moved from and
    // dies on return.
    cache_.emplace(std::string_view(lru_.front().first), lru_.begin());
    // The new entry is at the front and the limit is at least 1 here, so it survives the trim.
    trimCache(cacheLimit_);
    return i;
}

void PangoTextMetrics::trimCache(std::size_t limit) {
    while (cache_.size() > limit) {
        // The map entry goes first, since its key is a view into the string that pop_back frees.
        cache_.erase(std::string_view(lru_.back().first));
        lru_.pop_back();
    }
}

void PangoTextMetrics::setMeasureCacheLimit(std::size_t entries) {
    cacheLimit_ = entries;
    trimCache(entries);
}

void PangoTextMetrics::clearMeasureCache() {
    cache_.clear();
    lru_.clear();
}

} // namespace tav
