/*
 * Measures text and keeps the result in each text node. layout() measures again only when a
 * shaping setter has dropped the cached result or the metrics generation has moved on since it was
 * made. With no measurer installed, a fixed approximation gives every character the same width and
 * wraps greedily at spaces.
 */
#include "platform/display/Text.h"

#include <algorithm>

namespace tav {

namespace {
FixedTextMetrics g_fixed;
TextMetrics* g_metrics = nullptr;
std::uint64_t g_generation = 1;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t codepoints(const std::string& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) n++;
    return n;
}
} // namespace

TextMetrics& TextMetrics::current() { return g_metrics ? *g_metrics : g_fixed; }
void TextMetrics::setCurrent(TextMetrics* m) {
    // Not owned, so the measurer must stay alive until it is replaced. The new generation makes
    // every cached layout stale at its next read.
    g_metrics = m;
    g_generation++;
}
std::uint64_t TextMetrics::generation() { return g_generation; }

TextLayoutInfo FixedTextMetrics::measure(const std::string& text, const std::string&, double size,
                                         double wrapWidth, TextAlign) {
    const double cw = size * 0.5, lh = size * 1.2;
    TextLayoutInfo info;
    info.baseline = size;
    int lines = 0;
    double widest = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        // Greedy wrap of [start, end) at spaces.
        std::size_t lineStart = start;
        // One pass per output line. An empty paragraph has width 0, fits at once and still counts
        // as a line.
        while (true) {
            double w = codepoints(text, lineStart, end) * cw;
            if (wrapWidth <= 0 || w <= wrapWidth) {
                widest = std::max(widest, w);
                lines++;
                break;
            }
            std::size_t cut = std::string::npos;
            // Keeps the last space that fits. "aaa bbb ccc" at size 10 and wrap width 40 has 5 per
            // character, so the cut is at index 7: "aaa bbb" (35 wide), then "ccc".
            for (std::size_t i = lineStart; i < end; ++i) {
                if (text[i] == ' ' && codepoints(text, lineStart, i) * cw <= wrapWidth) cut = i;
            }
            // A space at the very start of the line is no use as a cut either, as it would give an
            // empty line.
            if (cut == std::string::npos || cut == lineStart) {
                // No space fits: break inside the word at the width.
                std::size_t n = std::max<std::size_t>(1, static_cast<std::size_t>(wrapWidth / cw));
                // At least one character is taken even when the width is less than one, so the
                // loop always advances. Continuation bytes stay with their lead byte.
                std::size_t i = lineStart, count = 0;
                while (i < end && count < n) {
                    i++;
                    while (i < end && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) i++;
                    count++;
                }
                widest = std::max(widest, count * cw);
                lines++;
                lineStart = i;
            } else {
                widest = std::max(widest, codepoints(text, lineStart, cut) * cw);
                lines++;
                lineStart = cut + 1;
            }
            // A trailing space swallowed by the cut adds no empty line after it.
            if (lineStart >= end) break;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    info.lines = std::max(lines, 1);
    info.width = widest;
    info.height = info.lines * lh;
    return info;
}

Text::Text(std::string text, std::string font, double size, double boxWidth, double boxHeight, TextAlign align)
    : Text(NodeKind::Text, std::move(text), std::move(font), size, boxWidth, boxHeight, align) {}

Text::Text(NodeKind k, std::string text, std::string font, double size, double boxWidth, double boxHeight,
           TextAlign align)
    : Node(k), text_(std::move(text)), font_(std::move(font)), size_(size), boxW_(boxWidth), boxH_(boxHeight),
      align_(align) {}

std::shared_ptr<Text> Text::create(Group* parent, const std::string& text, double x, double y,
                                   const std::string& font, double size, double boxWidth, double boxHeight,
                                   TextAlign align) {
    auto t = makeNode<Text>(parent, text, font, size, boxWidth, boxHeight, align);
    t->setPosition(x, y);
    return t;
}

void Text::setText(const std::string& t) { setShaping(text_, t); }
void Text::setFont(const std::string& f) { setShaping(font_, f); }
void Text::setFontSize(double s) { setShaping(size_, s); }
void Text::setBoxWidth(double w) { setShaping(boxW_, w); }
void Text::setAlign(TextAlign a) {
    if (align_ == a) return;
    align_ = a;
    touch();
}

const TextLayoutInfo& Text::layout() const {
    // The generation is compared as well as the flag, because changing the measurer does not reach
    // the nodes themselves.
    if (!layoutValid_ || layoutKey_ != TextMetrics::generation()) {
        layout_ = TextMetrics::current().measure(text_, font_, size_, boxW_, align_);
        layoutKey_ = TextMetrics::generation();
        layoutValid_ = true;
    }
    return layout_;
}

// A positive box width is returned without measuring; otherwise this may shape the text.
double Text::width() const { return boxW_ > 0 ? boxW_ : layout().width; }
double Text::height() const { return boxH_ > 0 ? boxH_ : layout().height; }

EmbossedText::EmbossedText(std::string text, std::string font, double size)
    : Text(NodeKind::EmbossedText, std::move(text), std::move(font), size, 0, 0, TextAlign::Left) {}

std::shared_ptr<EmbossedText> EmbossedText::create(Group* parent, const std::string& text, double x, double y,
                                                   const std::string& font, double size) {
    auto t = makeNode<EmbossedText>(parent, text, font, size);
    t->setPosition(x, y);
    return t;
}

} // namespace tav
