/*
 * Breaks a text into single-line display texts by trial: create() splits it into words, adds each
 * word to the current line, measures the result and takes the word back if the line became too
 * wide. Line tops follow from the measured height of an empty first line, so that line has to
 * exist before any word is placed. Truncation trims the last line before columns are arranged, and
 * height_ is taken last so that it reflects the moved lines. centerText() later changes only x,
 * which leaves that height valid.
 */
#include "widgets/HeadlineBox.h"

#include "widgets/WidgetKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::headlinebox {

namespace {

const char kEllipsis[] = "\xE2\x80\xA6";

// Plain ASCII comparisons: bytes above 127 are neither blank nor letter, so a split never falls
// inside a multi-byte UTF-8 character.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isLower(c) || (c >= 'A' && c <= 'Z'); }
bool isLetterOrDigit(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

struct Word {
    std::string text;
    bool paragraphBreak = false;  // a line break came before it
};

// A blank after every hyphen between a lower-case letter and a letter, so
// that a line may end there.
std::string addHyphenBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // Neighbours are read from s, not from out, so blanks already inserted do not matter.
        // "well-known" becomes "well- known"; "A-list" and "mid-90s" stay whole.
        if (s[i] == '-' && i > 0 && i + 1 < s.size() && isLower(s[i - 1]) && isLetter(s[i + 1])) out += ' ';
    }
    return out;
}

std::vector<Word> splitWords(const std::string& s) {
    std::vector<Word> words;
    // Stays set across further blanks until a word takes it, so "a\n \nb" gives b a single break;
    // a line break after the last word is lost.
    bool pendingBreak = false;
    for (std::size_t i = 0; i < s.size();) {
        if (isBlank(s[i])) {
            if (s[i] == '\n') pendingBreak = true;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && !isBlank(s[j])) ++j;
        words.push_back({s.substr(i, j - i), pendingBreak});
        pendingBreak = false;
        i = j;
    }
    return words;
}

// The last line of a truncated block: a trailing comma and blanks go, and a
// plain last word gives way to the ellipsis (with a comma before it).
std::string trimForEllipsis(std::string t) {
    if (!t.empty() && t.back() == ',') t.pop_back();
    while (!t.empty() && isBlank(t.back())) t.pop_back();
    // i moves back to the start of the trailing run of letters and digits. "Hello, world" is cut
    // to "Hello,", loses the comma and becomes "Hello…". "He said yes." has no such run at its
    // end, and a lone "Hello" has no blank before it, so both stay as they are.
    std::size_t i = t.size();
    while (i > 0 && isLetterOrDigit(t[i - 1])) --i;
    if (i < t.size() && i > 0 && isBlank(t[i - 1])) {
        t.erase(i - 1);
        if (!t.empty() && t.back() == ',') t.pop_back();
        t += kEllipsis;
    }
    return t;
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

HeadlineBoxPtr create(const std::optional<std::string>& text, double x, double y, double width,
                      const std::optional<std::string>& font, double size, double maxLines, double r, double g,
                      double b, const Options& options) {
    if (!text || !font) return nullptr;
    // Only NaN is refused for width and maxLines: an infinite width never wraps and an infinite
    // maxLines never truncates.
    if (!finite({x, y, size, r, g, b, options.leading}) || std::isnan(width) || std::isnan(maxLines)) return nullptr;
    const double firstWidth = options.firstLineWidth.value_or(width);
    if (std::isnan(firstWidth)) return nullptr;

    auto box = std::make_shared<HeadlineBox>();
    const double y0 = y - 12;
    auto addLine = [&](const std::string& t, double top, bool paragraphStart) {
        tav::TextPtr line = options.embossed ? tav::EmbossedText::create(box.get(), t, x, top, *font, size)
                                             : tav::Text::create(box.get(), t, x, top, *font, size);
        line->setFill(r, g, b);
        box->lines_.push_back({line, paragraphStart});
    };

    // Starts out empty to give the height h, then takes the first words. It also guarantees that
    // lines_ is never empty, which back() and the column code rely on.
    addLine("", y0, false);
    const double h = box->lines_.front().text->height();
    const double step = h + options.leading;

    const bool hyphenBreaks = options.kind && *options.kind != "body text";
    const std::vector<Word> words = splitWords(hyphenBreaks ? addHyphenBreaks(*text) : *text);

    double lineNumber = 1, gaps = 0, limit = firstWidth;
    bool textStarted = false, freshLine = true, truncated = false;
    auto lineTop = [&] { return y0 + (lineNumber - 1) * step + gaps; };
    for (const Word& w : words) {
        // A break right after an honoured one is passed over, and the word joined instead clears
        // freshLine again: "A a\nB\nC\nD" gives the lines "A a", "B C" and "D".
        if (w.paragraphBreak && textStarted && !freshLine) {
            if (maxLines < lineNumber + 1) {
                truncated = true;
                break;
            }
            ++lineNumber;
            gaps += h / 2;
            addLine(w.text, lineTop(), true);
            freshLine = true;
            continue;
        }
        if (!w.paragraphBreak) textStarted = true;
        freshLine = false;
        // A reference into lines_, so it must not be used after addLine(), whose push_back may
        // move the elements.
        const tav::TextPtr& current = box->lines_.back().text;
        const std::string before = current->text();
        current->setText(before.empty() ? w.text : before + " " + w.text);
        if (current->textWidth() > limit) {
            current->setText(before);
            if (maxLines < lineNumber + 1) {
                truncated = true;
                break;
            }
            ++lineNumber;
            addLine(w.text, lineTop(), false);
            limit = width;
        }
    }
    if (truncated) {
        const tav::TextPtr& last = box->lines_.back().text;
        last->setText(trimForEllipsis(last->text()));
    }

    if (options.columns && options.columns->enableColumns && options.columns->secondColumnX &&
        options.columns->numberColumns) {
        const double columnX = *options.columns->secondColumnX;
        const double count = *options.columns->numberColumns;
        // Only a whole count of at least 1 divides the lines into columns.
        if (std::isfinite(columnX) && std::isfinite(count) && count >= 1 && std::floor(count) == count) {
            auto& lines = box->lines_;
            std::size_t k = static_cast<std::size_t>(std::ceil(static_cast<double>(lines.size()) / count));
            if (lines[k - 1].paragraphStart) ++k;
            for (std::size_t i = 1; i <= k && k + i <= lines.size(); ++i)
                lines[k + i - 1].text->setPosition(columnX, lines[i - 1].text->y());
        }
    }

    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const auto& line : box->lines_) {
        top = std::min(top, line.text->y());
        bottom = std::max(bottom, line.text->y() + line.text->height());
    }
    box->height_ = bottom - top;
    return box;
}

void HeadlineBox::centerText() {
    if (removed()) return;
    const double middle = kit::screenWidth() / 2;
    for (const auto& line : lines_)
        if (kit::alive(line.text.get())) line.text->setX(middle - line.text->width() / 2);
}

} // namespace tavrin::headlinebox
