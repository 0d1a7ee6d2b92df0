/*
 * Checks how headlinebox::create() breaks a text into lines and where it puts them. Most tests
 * build a block through make(), read its lines back with texts() and compare them with a list;
 * others compare line positions and the block's height. Widths are not fixed numbers but the
 * measured widths of sample texts, so the expected breaks follow the font. The column tests build
 * on the same fixture and use a block without columns as their reference.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/HeadlineBox.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tavrin::test {
namespace {

using headlinebox::Columns;
using headlinebox::HeadlineBoxPtr;
using headlinebox::Options;

const std::string kFont = "Roboto-Regular";
constexpr double kSize = 16;

// Empty lines are kept as empty strings, so a comparison also checks how many lines there are.
std::vector<std::string> texts(const HeadlineBoxPtr& box) {
    std::vector<std::string> out;
    for (const auto& l : box->lines()) out.push_back(l.text->text());
    return out;
}

class HeadlineBoxTest : public WidgetFixture {
protected:
    // Uses the font and size that make() uses; with others, the widths would no longer fit the
    // lines under test.
    double measure(const std::string& s) const { return widthOf(s, kFont, kSize); }
    // The height of a text node without characters, which serves as h in the expected positions.
    double lineHeight() const { return tav::Text("", kFont, kSize).height(); }
    // Each block starts at x = 10 and y = 100, which puts the top of its first line at 100 - 12 =
    // 88, the number the tests below subtract. A block that was not built comes back as null and
    // is not inserted.
    HeadlineBoxPtr make(const std::string& text, double width, double maxLines, Options o = {}) {
        auto box = headlinebox::create(text, 10, 100, width, kFont, kSize, maxLines, 0.1, 0.2, 0.3, o);
        if (box) screen->insert(box);
        return box;
    }
};

class HeadlineBoxProfileTest : public WidgetProfileTest {};

// Line tops follow y - 12 + (n - 1)(h + leading) + h/2 per paragraph, every
// line at x, in the font, size and colour given; the same on every profile.
TEST_P(HeadlineBoxProfileTest, LinesAreSpacedByTheLineHeightLeadingAndParagraphGaps) {
    const double h = tav::Text("", kFont, kSize).height();
    // Exactly as wide as the first two words, so "gamma" has to wrap, and so does "epsilon" after
    // the wider "Delta".
    const double width = widthOf("Alpha beta", kFont, kSize);
    Options o;
    o.leading = -3;
    auto box = headlinebox::create("Alpha beta gamma\nDelta epsilon", 10, 100, width, kFont, kSize, 10, 0.1, 0.2,
                                   0.3, o);
    ASSERT_TRUE(box);
    screen->insert(box);
    ASSERT_EQ(texts(box), (std::vector<std::string>{"Alpha beta", "gamma", "Delta", "epsilon"}));
    // With h = 20, for example, a line advances by 17 and the paragraph adds 10, which gives tops
    // of 88, 105, 132 and 149. The extra half height stays in force for the lines after the
    // paragraph start.
    const double expectedTop[] = {88, 88 + (h - 3), 88 + 2 * (h - 3) + h / 2, 88 + 3 * (h - 3) + h / 2};
    for (std::size_t i = 0; i < box->lines().size(); ++i) {
        SCOPED_TRACE(i);
        const auto& line = *box->lines()[i].text;
        EXPECT_DOUBLE_EQ(line.x(), 10);
        EXPECT_NEAR(line.y(), expectedTop[i], 1e-9);
        EXPECT_EQ(line.font(), kFont);
        EXPECT_EQ(line.fontSize(), kSize);
        EXPECT_EQ(line.fill(), tav::Color(0.1, 0.2, 0.3));
        EXPECT_EQ(line.kind(), tav::NodeKind::Text);
        // Only the line after the break is marked; the first line of the text is not.
        EXPECT_EQ(box->lines()[i].paragraphStart, i == 2);
    }
    // From the top of the first line to the bottom of the last: with h = 20, 149 + 20 - 88 = 81.
    EXPECT_NEAR(box->getHeight(), expectedTop[3] + h - 88, 1e-9);
    // One node for each line and nothing else in the group.
    EXPECT_EQ(box->numChildren(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Profiles, HeadlineBoxProfileTest, ::testing::ValuesIn(kProfiles));

// One row of the wrapping table. The width of the block is the measured width of fits plus extra,
// and firstLineFits, where given, sets a separate width for the first line in the same way.
struct WrapCase {
    const char* name;
    std::string text;
    std::string fits;                // the width is the measured width of this text
    double extra;                    // added to that width
    double maxLines;
    std::optional<std::string> kind;
    std::vector<std::string> lines;
    std::optional<std::string> firstLineFits = std::nullopt;
};

TEST_F(HeadlineBoxTest, WrappingParagraphsHyphensAndEllipsis) {
    // As the extra width it makes the block endless, so those rows show how hyphens are treated
    // without any wrapping.
    const double inf = std::numeric_limits<double>::infinity();
    // Words are added to a line while they fit, and an exact fit counts. If words are left over at
    // the maximum, the last word of the last line is replaced by the ellipsis: with room for "The
    // quick brown" and "fox" left over, the line becomes "The quick" and the ellipsis. A last word
    // with a full stop or an apostrophe stays, without an ellipsis. A line break does not always
    // start a new line: "One\nTwo\nThree" gives "One" and "Two Three".
    const std::vector<WrapCase> cases = {
        {"wraps at the width", "The quick brown fox jumps", "The quick brown", 0, 10, {}, {"The quick brown", "fox jumps"}},
        {"equal width fits", "The quick brown", "The quick", 0, 10, {}, {"The quick", "brown"}},
        {"a hair less does not", "The quick brown", "The quick", -0.01, 10, {}, {"The", "quick", "brown"}},
        {"blanks of every kind join as one space", " The\tquick \r brown ", "The quick brown", 0, 10, {}, {"The quick brown"}},
        {"an overwide word sits alone and overflows", "a Supercalifragilistic b", "a b", 0, 10, {},
         {"a", "Supercalifragilistic", "b"}},
        {"an overwide first word leaves line 1 empty", "Supercalifragilistic word", "Super", 0, 10, {},
         {"", "Supercalifragilistic", "word"}},
        {"one line: the last word gives way to the ellipsis", "The quick brown fox", "The quick brown", 0, 1, {},
         {"The quick\xE2\x80\xA6"}},
        {"the comma before the ellipsis goes", "Markets rise, stocks fall", "Markets rise, stocks", 0, 1, {},
         {"Markets rise\xE2\x80\xA6"}},
        {"a last word with a full stop keeps its place", "Growth in the U.S. slows", "Growth in the U.S.", 0, 1, {},
         {"Growth in the U.S."}},
        {"an apostrophe keeps the word", "It's a dog's life now", "It's a dog's", 0, 1, {}, {"It's a dog's"}},
        {"a single word gets no ellipsis, only its comma goes", "Stocks, bonds", "Stocks,", 0, 1, {}, {"Stocks"}},
        {"two lines then the ellipsis", "aa bb cc dd ee ff", "aa bb", 0, 2, {}, {"aa bb", "cc\xE2\x80\xA6"}},
        {"a paragraph break past the maximum truncates", "Alpha beta\nGamma", "Alpha beta gamma", 0, 1, {},
         {"Alpha\xE2\x80\xA6"}},
        {"an overwide first word with one line shows nothing", "Supercalifragilistic word", "Super", 0, 1, {}, {""}},
        {"paragraphs", "First line here\nSecond para", "First line here", 0, 10, {}, {"First line here", "Second para"}},
        {"a one-word paragraph runs into the next", "a\nb\n\nc", "a b c", 0, 10, "body text", {"a", "b c"}},
        {"three one-word lines", "One\nTwo\nThree", "One Two Three", 0, 10, {}, {"One", "Two Three"}},
        {"breaks before the first plain word are dropped", "\n\nAlpha\nBeta gamma", "Alpha Beta gamma", 0, 10, {},
         {"Alpha Beta gamma"}},
        {"a run of breaks with blanks is one", "Alpha beta\n \n\nGamma", "Alpha beta", 0, 10, {}, {"Alpha beta", "Gamma"}},
        {"headline: a blank after each hyphen", "state-of-the-art", "state-of-the-art", 100, 10, "headline",
         {"state- of- the- art"}},
        {"headline: a line may end after a hyphen", "state-of-the-art", "state- of-", 0, 10, "headline",
         {"state- of-", "the- art"}},
        {"headline: only lower-case letter, hyphen, letter", "COVID-19 X-ray e-5 well-Known a--b", "x", inf, 10, "headline",
         {"COVID-19 X-ray e-5 well- Known a--b"}},
        {"body text keeps hyphens", "state-of-the-art", "state", inf, 10, "body text", {"state-of-the-art"}},
        {"no kind keeps hyphens", "well-known", "well", inf, 10, {}, {"well-known"}},
        {"empty text is one empty line", "", "", 100, 10, {}, {""}},
        {"blanks and breaks only", "  \n \n ", "", 100, 10, {}, {""}},
        {"UTF-8 words", "Zürich café crème", "Zürich café", 0, 10, {}, {"Zürich café", "crème"}},
        {"the first-line width holds until the first wrap", "aaa bbb ccc ddd eee", "aaa bbb ccc", 0, 10, {},
         {"aaa", "bbb ccc", "ddd eee"}, "aaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.kind = c.kind;
        // Left unset in the other rows, so their first line has the same width as the rest.
        if (c.firstLineFits) o.firstLineWidth = measure(*c.firstLineFits);
        auto box = make(c.text, measure(c.fits) + c.extra, c.maxLines, o);
        ASSERT_TRUE(box);
        // Compares the whole list, so a missing or extra line fails as well as a wrong one.
        EXPECT_EQ(texts(box), c.lines);
        // The blocks all have the same position, so each is taken off the screen before the next
        // row.
        box->removeSelf();
    }
}

TEST_F(HeadlineBoxTest, AnEmptyFirstLineCountsInTheHeightAndAgainstTheMaximum) {
    const double h = lineHeight();
    Options o;
    o.firstLineWidth = 0;
    auto box = make("Alpha beta", 1000, 10, o);
    ASSERT_EQ(texts(box), (std::vector<std::string>{"", "Alpha beta"}));
    // No leading is set here, and the step of h - 2 shows that the default is -2.
    EXPECT_NEAR(box->lines()[1].text->y(), 88 + h - 2, 1e-9);
    EXPECT_NEAR(box->getHeight(), 2 * h - 2, 1e-9);

    auto empty = make("", 100, 10);
    // Empty text still counts as one line, so the height is h and not 0.
    EXPECT_NEAR(empty->getHeight(), h, 1e-9);
}

TEST_F(HeadlineBoxTest, EmbossedLinesAndMissingOrNonNumericArguments) {
    Options o;
    o.embossed = true;
    auto box = make("Alpha beta", 1000, 3, o);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->lines()[0].text->kind(), tav::NodeKind::EmbossedText);

    const double nan = std::nan("");
    // A missing text or font gives a null pointer, not an empty block.
    EXPECT_FALSE(headlinebox::create(std::nullopt, 0, 0, 100, kFont, kSize, 3, 0, 0, 0));
    EXPECT_FALSE(headlinebox::create("a", 0, 0, 100, std::nullopt, kSize, 3, 0, 0, 0));
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // In the order x, y, width, font size, maximum of lines, red and green. The array is made
        // anew in each pass, so just one value is NaN at a time; blue is the last argument and has
        // its own check after the loop.
        double v[7] = {0, 0, 100, kSize, 3, 0, 0};
        v[i] = nan;
        EXPECT_FALSE(headlinebox::create("a", v[0], v[1], v[2], kFont, v[3], v[4], v[5], v[6], 0));
    }
    EXPECT_FALSE(headlinebox::create("a", 0, 0, 100, kFont, kSize, 3, 0, 0, nan));
}

// Seven one-word lines: every word is as wide as the width, two never fit.
class HeadlineColumnsTest : public HeadlineBoxTest {
protected:
    // The maximum of 20 lines is far above the seven needed, so no text is cut and only the
    // columns differ between calls.
    HeadlineBoxPtr seven(const std::string& text, std::optional<Columns> columns) {
        Options o;
        o.columns = columns;
        return make(text, measure("wwww"), 20, o);
    }
    // Columns switched on, the second one at x = 200, and a count of two.
    static Columns two() { return Columns{true, 200.0, 2.0}; }
    const std::string plain = "aaaa bbbb cccc dddd eeee ffff gggg";
};

TEST_F(HeadlineColumnsTest, SecondColumnTakesTheLinesPastHalfBesideTheFirst) {
    // The same text without columns; its line heights are the reference for the blocks that
    // follow.
    auto flat = seven(plain, std::nullopt);
    ASSERT_EQ(flat->lines().size(), 7u);
    auto box = seven(plain, two());
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto& line = *box->lines()[i].text;
        if (i < 4) {
            EXPECT_EQ(line.x(), 10);
            EXPECT_EQ(line.y(), flat->lines()[i].text->y());
        } else {
            EXPECT_EQ(line.x(), 200);
            EXPECT_EQ(line.y(), flat->lines()[i - 4].text->y());
        }
    }
    // The height is measured after the move: four lines high.
    EXPECT_NEAR(box->getHeight(), flat->lines()[3].text->y() + lineHeight() - 88, 1e-9);

    // Line 4 starting a paragraph stays in the first column: k = 5.
    auto para = seven("aaaa bbbb cccc\ndddd eeee ffff gggg", two());
    ASSERT_EQ(texts(para), (std::vector<std::string>{"aaaa", "bbbb", "cccc", "dddd", "eeee", "ffff", "gggg"}));
    ASSERT_TRUE(para->lines()[3].paragraphStart);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(para->lines()[i].text->x(), i < 5 ? 10 : 200) << i;
    EXPECT_EQ(para->lines()[5].text->y(), para->lines()[0].text->y());
    EXPECT_EQ(para->lines()[6].text->y(), para->lines()[1].text->y());

    // Three columns: k = 3; lines 4 to 6 beside 1 to 3, line 7 stays.
    auto three = seven(plain, Columns{true, 200.0, 3.0});
    // Only one further column is filled, even with a count of three: a line past the second group
    // keeps both its x and its height.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(three->lines()[i].text->x(), i >= 3 && i < 6 ? 200 : 10) << i;
    EXPECT_EQ(three->lines()[6].text->y(), flat->lines()[6].text->y());
}

TEST_F(HeadlineColumnsTest, ColumnsOnlyForAWholeCountOfAtLeastOne) {
    const double nan = std::nan("");
    // Settings that must leave the lines in a single column. The block is still built, so a bad
    // column setting is ignored and does not make create() fail. A count of one belongs here too,
    // as it leaves no second column to fill.
    const std::vector<std::pair<const char*, Columns>> refused = {
        {"zero", {true, 200.0, 0.0}},        {"fraction", {true, 200.0, 1.5}},
        {"half", {true, 200.0, 0.5}},        {"negative", {true, 200.0, -2.0}},
        {"not a number", {true, 200.0, nan}}, {"infinite", {true, 200.0, std::numeric_limits<double>::infinity()}},
        {"disabled", {false, 200.0, 2.0}},   {"no second x", {true, std::nullopt, 2.0}},
        {"no count", {true, 200.0, std::nullopt}}, {"one", {true, 200.0, 1.0}},
    };
    for (const auto& [name, cols] : refused) {
        SCOPED_TRACE(name);
        auto box = seven(plain, cols);
        ASSERT_TRUE(box);
        // A line moved by mistake would be at x = 200.
        for (const auto& line : box->lines()) EXPECT_EQ(line.text->x(), 10);
        box->removeSelf();
    }
}

TEST_F(HeadlineColumnsTest, CenterTextPutsBothColumnsOnTheMiddleAndKeepsTheHeight) {
    auto box = seven(plain, two());
    std::vector<double> ys;
    // Saved before centring, because centerText() may change x only.
    for (const auto& l : box->lines()) ys.push_back(l.text->y());
    const double height = box->getHeight();
    box->centerText();
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& line = *box->lines()[i].text;
        // The middle of each line is compared and not its left edge, since the lines differ in
        // width. Lines from both columns must end up on the middle of the screen, wherever they
        // stood before.
        EXPECT_NEAR(line.x() + line.width() / 2, W() / 2, 1e-9) << i;
        EXPECT_EQ(line.y(), ys[i]);
    }
    // The height depends on the tops of the lines, which have not moved.
    EXPECT_EQ(box->getHeight(), height);
    box->removeSelf();
    // No expectation follows; the test passes if the call returns normally.
    box->centerText();  // nothing on a removed block
}

} // namespace
} // namespace tavrin::test
