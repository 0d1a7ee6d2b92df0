#pragma once
// headlinebox: the word-wrapping text block. The drawing layer draws single
// lines only; this module decides where each line ends and returns one group
// holding one single-line, left-aligned text per line, built once.
//
// Contract of create(text, x, y, width, font, size, maxLines, r, g, b, options):
//   - the first line's top is 12 above y; every line starts at x; line n's
//     top is y - 12 + (n - 1) * (h + leading) + h / 2 per paragraph break
//     that started a line up to n (h: the height of one empty line);
//   - a line break in the text is a paragraph break before the next word
//     (a run of them, blanks between included, is one); a break is honoured
//     only after a word without a break has been laid out since the last
//     honoured one, so a one-word paragraph runs into the next;
//   - with a kind other than "body text", a blank goes after every hyphen
//     between a lower-case letter and a letter, and stays in the text;
//   - a word that does not fit starts a new line (it is never cut, and may
//     overflow); the first-line width holds until the first such wrap;
//   - past maxLines the rest is dropped and the last line ends in "…" when
//     its last word is plain letters and digits and not its only word;
//   - columns move the lines past ceil(lines / numberColumns) beside the
//     first ones, only for a whole numberColumns of at least 1;
//   - getHeight() is the height of all lines measured when the block was
//     built; centerText() centres every line on the screen's middle.
// create() returns null when a number is not a number (NaN; positions,
// sizes and colours must also be finite) or the text or font is missing.

#include "platform/display/Node.h"
#include "platform/display/Text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::headlinebox {

struct Columns {
    bool enableColumns = true;
    std::optional<double> secondColumnX;
    std::optional<double> numberColumns;
};

struct Options {
    double leading = -2;                   // added to the line height, top to top
    std::optional<double> firstLineWidth;  // default: the width
    std::optional<std::string> kind;       // absent, "body text", or e.g. "headline"
    bool embossed = false;
    std::optional<Columns> columns;
};

class HeadlineBox : public tav::Group {
public:
    struct Line {
        tav::TextPtr text;
        bool paragraphStart = false;
    };

    // The height measured when the block was built; later moves leave it.
    double getHeight() const { return height_; }
    // Centres every line (both columns) on half the screen width; y stays.
    void centerText();

    const std::vector<Line>& lines() const { return lines_; }

private:
    friend std::shared_ptr<HeadlineBox> create(const std::optional<std::string>&, double, double, double,
                                               const std::optional<std::string>&, double, double, double, double,
                                               double, const Options&);
    std::vector<Line> lines_;
    double height_ = 0;
};

using HeadlineBoxPtr = std::shared_ptr<HeadlineBox>;

HeadlineBoxPtr create(const std::optional<std::string>& text, double x, double y, double width,
                      const std::optional<std::string>& font, double size, double maxLines, double r, double g,
                      double b, const Options& options = {});

} // namespace tavrin::headlinebox
