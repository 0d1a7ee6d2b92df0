/*
 * Feeds fixed inputs to the text, colour, location, age, HTML and memory-figure helpers and to the
 * screen stacks, and compares the exact results. Where a helper has many edge cases, a local table
 * holds one input and its expected output per row, and a loop prints the input when a row fails.
 * Expected colours and the stacks come from the shared object G, so these tests follow the
 * configured values instead of repeating them. Order matters in two places: recorded analytics
 * errors are cleared before they are counted, and the screen stacks are created before anything is
 * pushed.
 */
#include "CoreFixture.h"

#include "core/Constants.h"
#include "core/AppServices.h"
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrin;

namespace {
// TEST_F needs a class to derive from, and its name becomes the suite name. GoogleTest builds a
// new instance for each test, so fixture members would not carry over between tests.
struct TextHelpers : test::CoreFixture {};
} // namespace

// A string with n separators gives n + 1 pieces: "a,,b," has three commas and yields four, the
// second and last empty. By the same rule an empty string yields one empty piece, not an empty
// list.
TEST_F(TextHelpers, SplitKeepsEmptyPieces) {
    EXPECT_EQ(split("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("abc", ","), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    std::vector<std::string> into{"x"};
    EXPECT_EQ(&split("1,2", ",", into), &into);  // appends to the list it is given
    EXPECT_EQ(into, (std::vector<std::string>{"x", "1", "2"}));
}

TEST_F(TextHelpers, InitialCaps) {
    // The rows fix the rules for odd words. A letter after an apostrophe or hyphen is raised, but
    // one after a digit is not, so "3d" keeps its small d. "nasa" alone becomes "NASA", while
    // "nasa's" is a different word and gets plain capitals. Runs of spaces shrink to one and outer
    // spaces go. "the" stays small even as the first word.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"the state of nasa's budget", "the State of Nasa'S Budget"},
        {"new york  times", "New York Times"},
        {"don't", "Don'T"},
        {"the hill", "the Hill"},
        {"3d printing", "3d Printing"},
        {"nasa and iphone", "NASA and iPhone"},
        {"  padded  ", "Padded"},
        {"un court", "UN Court"},  // words are matched alone: "UN" then "Court"
        {"x-ray at&t", "X-Ray AT&T"},
        {"ios sdk news", "iOS SDK News"},
        {"OF mice", "of Mice"},    // the small-word list wins, in lower case
        {"\xC3\xA9lan", "\xC3\xA9Lan"},  // a letter after a byte outside ASCII is raised
        {"lgbt youtube", "LGBT YouTube"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(convertStringToInitialCaps(std::string(c.in)), c.out) << c.in;
    EXPECT_EQ(convertStringToInitialCaps(std::nullopt), "");
}

TEST_F(TextHelpers, TopicDisplayAndFollowMessages) {
    // The lookup is case-sensitive: the lower-case topic gains its ampersand, while the
    // capitalised one comes back unchanged. The replacement can also alter the words, as the
    // plurals two lines down show.
    EXPECT_EQ(*fixSubjectFormattingAmpersands(std::string("business finance")), "business & finance");
    EXPECT_EQ(*fixSubjectFormattingAmpersands(std::string("Business Finance")), "Business Finance");
    EXPECT_EQ(*fixSubjectFormattingAmpersands(std::string("disaster accident")), "disasters & accidents");
    EXPECT_FALSE(fixSubjectFormattingAmpersands(std::nullopt));

    EXPECT_EQ(*truncateTopicForSnackbox("add", "abcdefghijklmnopqrstuvwxy"),  // 25 bytes
              "Now following Abcdefghijklmnopqrstuv...");
    // 24 bytes is the longest topic shown whole after "add"; at 25 it is cut to 22 bytes plus
    // three dots.
    EXPECT_EQ(*truncateTopicForSnackbox("add", "abcdefghijklmnopqrstuvwx"), "Now following Abcdefghijklmnopqrstuvwx");
    // The longer "Stopped following" wording leaves less room: this 21-byte topic is cut to 18
    // bytes plus dots. An action other than the two known ones gives no message at all.
    EXPECT_EQ(*truncateTopicForSnackbox("delete", "abcdefghijklmnopqrstu"), "Stopped following Abcdefghijklmnopqr...");
    EXPECT_FALSE(truncateTopicForSnackbox("other", "x"));
    // A label is shortened only when it is longer than `over`, and then `keep` bytes remain before
    // the dots. "space" has exactly 5 bytes and stays whole; "spaces" has 6 and becomes "Spa...".
    const struct {
        const char* topic;
        std::size_t over, keep;
        const char* label;
    } labels[] = {
        {"space", 5, 3, "Space"},
        {"spaces", 5, 3, "Spa..."},
        {"war conflict", 12, 10, "War & Conf..."},  // the display form counts: 14 bytes
        {"war conflict", 14, 10, "War & Conflict"},
        {"caf\xC3\xA9 society", 5, 4, "Caf..."},  // "é" is bytes 4 and 5
        {"", 5, 3, ""},
    };
    for (const auto& c : labels) EXPECT_EQ(shortTopicLabel(c.topic, c.over, c.keep), c.label) << c.topic;
    // A cut never splits a character: "é" sits across bytes 22 and 23.
    std::string t = std::string(21, 'a') + "\xC3\xA9" + "bbbb";
    EXPECT_EQ(*truncateTopicForSnackbox("add", t), "Now following A" + std::string(20, 'a') + "...");
}

TEST_F(TextHelpers, ColoursFromStoryIds) {
    // The third character of the id picks the colour, so the trailing "x" here has no effect. An
    // id too short to have one gets the offset colour, but an empty or absent id gets the primary
    // colour.
    EXPECT_EQ(generateColorFromString(std::string("ab7x")), (RGB{0.2, 0.2, 0.2}));
    EXPECT_EQ(generateColorFromString(std::string("ab8")), (RGB{0.7, 0.7, 0.7}));
    EXPECT_EQ(generateColorFromString(std::string("ab1")), G.PRIMARY_COLOR);
    EXPECT_EQ(generateColorFromString(std::string("ab4")), G.ACCENT_COLOR_SECOND);
    EXPECT_EQ(generateColorFromString(std::string("ab")), G.OFFSET_COLOR);
    EXPECT_EQ(generateColorFromString(std::string("")), G.PRIMARY_COLOR);
    EXPECT_EQ(generateColorFromString(std::nullopt), G.PRIMARY_COLOR);
    for (const char* id : {"ab2", "ab3", "ab5", "ab6", "ab0", "ab9", "abx"}) {
        char c = id[2];
        // Restates the mapping for the remaining digits. 0, 9 and a non-digit all fall through to
        // the offset colour.
        RGB want = c == '2' ? G.PRIMARY_COLOR
                   : (c == '3' || c == '5') ? G.ACCENT_COLOR_SECOND
                   : c == '6' ? RGB{0.2, 0.2, 0.2}
                              : G.OFFSET_COLOR;
        EXPECT_EQ(generateColorFromString(std::string(id)), want) << id;
    }

    // The third character is '3', so a colour derived from this id would be the second accent
    // colour. That differs from what the "primary" and "offset" modes return, which lets the
    // checks tell the paths apart.
    auto id = std::optional<std::string>("12345");
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(250,250,10)"), std::string("primary"), id), G.PRIMARY_COLOR);
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(10,20,250)"), std::string("offset"), id), G.OFFSET_COLOR);
    // Pure red is replaced although it passes neither brightness threshold; the table below shows
    // that 255,0,1 is already kept.
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(255,0,0)"), std::string("primary"), id), G.PRIMARY_COLOR);
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(200,20,20)"), std::string("primary"), id),
              (RGB{200 / 255.0, 20 / 255.0, 20 / 255.0}));
    // Text that cannot be read as a colour falls back to the colour derived from the story id in
    // this mode.
    EXPECT_EQ(convertColorsForColorBox(std::string("nonsense"), std::string("auto replace"), id),
              generateColorFromString(id));
    // Thresholds: two channels above 0.79 (201/255 is not, 202/255 is),
    // blue above 0.95 (242/255 is not, 243/255 is).
    struct Case {
        const char* colour;
        bool replaced;
    } cases[] = {{"rgb(201,201,0)", false}, {"rgb(202,202,0)", true}, {"rgb(0,202,202)", true},
                 {"rgb(0,0,242)", false},   {"rgb(0,0,243)", true},   {"rgb(255,0,1)", false}};
    for (auto& c : cases) {
        // In "offset" mode a replaced colour equals G.OFFSET_COLOR, so that equality serves as the
        // replaced flag. It works only while the configured offset colour differs from the rows
        // expected to be kept.
        RGB got = convertColorsForColorBox(std::string(c.colour), std::string("offset"), id);
        EXPECT_EQ(got == G.OFFSET_COLOR, c.replaced) << c.colour;
    }
    // A missing mode or story id means the primary colour.
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(250,250,250)"), std::string("offset"), std::nullopt),
              G.PRIMARY_COLOR);
    EXPECT_EQ(convertColorsForColorBox(std::string("rgb(250,250,250)"), std::nullopt, id), G.PRIMARY_COLOR);
}

TEST_F(TextHelpers, Locations) {
    EXPECT_EQ(prettyPrintLocation(std::string("Boston, MA, USA")), "Boston");
    EXPECT_EQ(prettyPrintLocation(std::string("Austin, TX")), "Austin, TX");
    // The country suffix takes five bytes off the end, comma and space included. In the "USA."
    // case below, five bytes again go from the end, which leaves the comma behind. A leading "USA"
    // is not treated as a suffix.
    EXPECT_EQ(prettyPrintLocation(std::string("Austin, TX, USA")), "Austin, TX");
    EXPECT_EQ(prettyPrintLocation(std::string("Lincoln, NE")), "");
    EXPECT_EQ(prettyPrintLocation(std::string("Seattle, WA")), "Seattle");
    EXPECT_EQ(prettyPrintLocation(std::string("Main St, Springfield, IL, USA")), "Main St, Springfield, IL");
    EXPECT_EQ(prettyPrintLocation(std::string("Boston, MA, USA.")), "Boston, MA,");  // one byte after it
    EXPECT_EQ(prettyPrintLocation(std::string("USA, Canada")), "USA, Canada");
    EXPECT_EQ(prettyPrintLocation(std::string("Whoville Way, Seal Harbor, ME 04675, USA")), "");
    // Index 4 needs at least five entries in the configured list.
    EXPECT_EQ(prettyPrintLocation(G.GEO_BLACKLIST[4]), "");  // the entry from the settings
    EXPECT_EQ(prettyPrintLocation(std::nullopt), "");
}

TEST_F(TextHelpers, StoryAges) {
    // Passing the current time in keeps the results independent of the clock.
    const double now = 1767225600;
    // Thirty minutes are taken off the age before it is put into units, hence the 1800 in most
    // rows. An age of 5400 leaves 3600 seconds, so it reads "1 hour ago". Units round down: one
    // minute short of a day is still 23 hours. A month counts as 31 days, so 100 days give 3
    // months, and from 13 such months the text becomes "over a year ago".
    struct Case {
        double ago;
        const char* longForm;
        const char* shortForm;
    } cases[] = {
        {1800, "a moment ago", "1m"},       {1800 + 60, "a minute ago", "1m"},
        {1800 + 300, "5 minutes ago", "5m"}, {5400, "1 hour ago", "1h"},
        {1800 + 3 * 3600, "3 hours ago", "3h"}, {1800 + 86400, "1 day ago", "1d"},
        {1800 + 5 * 86400, "5 days ago", "5d"}, {1800 + 31 * 86400, "1 month ago", "1mo"},
        {1800 + 100 * 86400, "3 months ago", "3mo"}, {1800 + 500 * 86400, "over a year ago", "1y"},
        {0, "a moment ago", "1m"},           // under 30 minutes old
        {-7200, "a moment ago", "1m"},       // from the future
        {1800 + 86400 - 60, "23 hours ago", "23h"},
        {1800 + 2 * 86400 - 1, "1 day ago", "1d"},
        {1800 + 31 * 12 * 86400, "12 months ago", "12mo"},
        {1800 + 31 * 13 * 86400, "over a year ago", "1y"},
        {1799, "a moment ago", "1m"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(prettyPrintTimestamp(now - c.ago, false, now), c.longForm) << c.ago;
        EXPECT_EQ(prettyPrintTimestamp(now - c.ago, true, now), c.shortForm) << c.ago;
    }
}

TEST_F(TextHelpers, HtmlToPlainText) {
    // Expected values are exact, white space included. An opening paragraph tag adds two newlines
    // and its closing tag adds nothing. Decimal entities become UTF-8, but zero, surrogates such
    // as 55296, and numbers above 1114111 become the replacement character. Hexadecimal entities
    // are left as written.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>Hello</p><p>World</p>", "\n\nHello\n\nWorld"},
        {"Rock &amp; Roll", "Rock & Roll"},
        {"a &#8212; b", "a \xE2\x80\x94 b"},
        {"Line<br/>break", "Line\nbreak"},
        {"<ul><li>one</li></ul>", "\n\n *  one\n\n\n"},
        {"<HEAD><title>x</title></HEAD>Body", "Body"},
        {"<script type='x'>var a = 1 < 2;</script>ok", "ok"},
        {"multi\n\n  space", "multi\n\n  space"},  // no markup: left as it is
        {"a &lt;b&gt;\n  c", "a <b> c"},            // '&' alone still collapses white space
        {"&#0; &#55296; &#99999999999999999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
        {"It\xE2\x80\xB9s", "It<s"},
        {"I n a way", "In a way"},
        {"<b><i>nested</i></b>", "nested"},
        {"<a <b>>gone</a>", "gone"},
        // An unmatched "<" is no span; the spans after it still go.
        {"a < b <i>x</i>", "a < b x"},
        // White space after "<" and around "/"; only the slash form of br.
        {"x< br / >y", "x\ny"},
        {"x<br>y", "xy"},
        {"<li class='a'>a< / li >", "a\n"},
        {"< li >a", " *  a"},
        // Names are matched by their beginning.
        {"<pre>code", "\n\ncode"},
        {"<track>x", "\n\nx"},
        {"<header>nav</header>text", "text"},
        {"<td>a<td>b", "\ta\tb"},
        {"<style>p{}</style><P>x", "\n\nx"},
        {"<p class=\"A\">x</ul>", "\n\nx\n\n"},
        // Entities in their order: "&amp;" comes after "&lt;".
        {"&amp;lt;", "&lt;"},
        {"&#8220;q&#8221; &#34;d&#34; &#8216;s&#8217;", "'q' \"d\" 's'"},
        {"&copy; &reg; &trade; &frasl; &bull;x", "(c) (r) (tm) /  *  x"},
        {"&nbsp;&quot;&apos;&gt;", " \"'>"},
        {"&#65;&#233;&#8364;&#128512;", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#1114112; &#x41;", "\xEF\xBF\xBD &#x41;"},
        {"a\x0f\r\nb &amp;", "a b &"},
        {"p\xC3\xA2t\xE2\x80\xBA", "p't>"},
    };
    for (auto& c : cases) EXPECT_EQ(globalTextLint(std::string(c.in), "Article"), c.out) << c.in;
    // Markup with no text inside leaves nothing, so the second argument is returned, just as for a
    // missing input.
    EXPECT_EQ(globalTextLint(std::string("<b></b>"), "Article"), "Article");
    EXPECT_EQ(globalTextLint(std::nullopt, "Source unavailable"), "Source unavailable");
}

TEST_F(TextHelpers, RecommendationReasons) {
    auto why = [](const char* w) { return nlohmann::json{{"why", w}}; };
    // The "TRENDING" marker is dropped from the reasons. The pieces are not trimmed, so " canada"
    // keeps its leading space.
    EXPECT_EQ(*extractWhyRecommended(why("politics, canada, TRENDING")),
              (std::vector<std::string>{"politics", " canada"}));
    // Eight reasons go in and at most six come out.
    EXPECT_EQ(extractWhyRecommended(why("a,b,c,d,e,f,g,h"))->size(), 6u);
    EXPECT_FALSE(extractWhyRecommended(why("x")));
    EXPECT_FALSE(extractWhyRecommended(why(",,,")));
    // JSON of the wrong shape, whether an array or a "why" that is not a string, gives no result
    // instead of an exception.
    EXPECT_FALSE(extractWhyRecommended(nlohmann::json::array()));
    EXPECT_FALSE(extractWhyRecommended(nlohmann::json{{"why", 5}}));
}

TEST_F(TextHelpers, CleanStringAndWordCount) {
    // Starts the count from zero, so the check for exactly one error below is not affected by
    // earlier records.
    test::clearRecordedAnalyticsErrors();
    EXPECT_EQ(tavrinutils::cleanString(std::string("Bob's iPhone 6-"), std::string("device-")), "bobsiphone6-");
    EXPECT_EQ(tavrinutils::cleanString(std::string("!!!"), std::string("device-")), "device-");
    EXPECT_EQ(tavrinutils::cleanString(std::string("\xFF\xFE"), std::nullopt), "string");
    EXPECT_EQ(tavrinutils::cleanString(std::nullopt, std::string("model-")), "model-");
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "b" is one.
    EXPECT_EQ(tavrinutils::cleanString(std::string("\tA\x01" "b\xC3\x9C_x-"), std::string("f")), "ab_x-");
    EXPECT_EQ(tavrinutils::cleanString(std::string("!!!"), std::nullopt), "string");
    EXPECT_EQ(stripControlAndExtendedCodes("a\x1f\x7f~ \xC3\xA9"), "a~ ");
    // Capitals are dropped here, whereas cleanString above turns them into small letters and keeps
    // them.
    EXPECT_EQ(allowOnlyWhitelistedChars("Ab_9-.z"), "b_9-z");
    // ASSERT stops the test when the count is wrong, so the next line never indexes an empty list.
    // Several of the calls above end in a fallback, yet only one error is expected.
    ASSERT_EQ(test::recordedAnalyticsErrors().size(), 1u);
    EXPECT_EQ(test::recordedAnalyticsErrors()[0].first, "invalid string to clean");
    EXPECT_EQ(*tavrinutils::wordCount(std::string("  two\twords\n")), 2);
    EXPECT_FALSE(tavrinutils::wordCount(std::nullopt));
    EXPECT_EQ(*tavrinutils::wordCount(std::string("")), 0);
}

TEST_F(TextHelpers, ScreenStack) {
    createScreenStacks();
    G.SCREEN_STACK->push(std::vector<std::string>{"scene1", "scene2"});
    // Popping returns the top first, the reverse of the pushed order. Asking for more than the
    // stack holds returns what is there.
    EXPECT_EQ(G.SCREEN_STACK->pop(3), (std::vector<std::string>{"scene2", "scene1"}));
    EXPECT_TRUE(G.SCREEN_STACK->pop().empty());
    G.SCREEN_STACK->push("a");
    G.SCREEN_STACK->push(std::vector<std::string>{"b", "c"});
    // Pushing an empty list adds no entry, so the count stays at three.
    G.SCREEN_STACK->push(std::vector<std::string>{});
    EXPECT_EQ(G.SCREEN_STACK->getn(), 3u);
    EXPECT_EQ(G.SCREEN_STACK->list(), (std::vector<std::string>{"a", "b", "c"}));  // bottom first
    EXPECT_EQ(G.SCREEN_STACK->pop(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(G.SCREEN_STACK->pop(0).empty());
    EXPECT_EQ(G.SCREEN_STACK->popOne(), "b");
    // Guards the dereference on the next line. The topic stack is separate: nothing pushed above
    // shows up in it.
    ASSERT_TRUE(G.SCREEN_STACK_TOPIC);
    EXPECT_EQ(G.SCREEN_STACK_TOPIC->getn(), 0u);
    // A second call (an account switch) forgets every screen to go back to.
    createScreenStacks();
    // "a" was still on the stack before the second call, so a zero here shows that it was really
    // emptied.
    EXPECT_EQ(G.SCREEN_STACK->getn(), 0u);
    EXPECT_EQ(G.NUM_ARTICLES_READ_THRESHOLD, 5);
    EXPECT_EQ(G.ACTIVE_TAB, 0);
}

// One writer for the reports' and the crash form's memory figures: two
// decimals whatever the locale, and nothing odd for a count that is not one.
TEST_F(TextHelpers, Megabytes) {
    // A megabyte is 1048576 bytes, so 1572864 gives "1.50". A single byte rounds down to "0.00",
    // the same text that negative, NaN and infinite counts get.
    struct Case {
        double bytes;
        const char* text;
    } cases[] = {{3 * 1048576.0, "3.00"}, {1572864, "1.50"}, {1, "0.00"}, {0, "0.00"},
                 {-1048576, "0.00"}, {std::nan(""), "0.00"}, {HUGE_VAL, "0.00"}};
    for (const auto& c : cases) EXPECT_EQ(megabytes(c.bytes), c.text) << c.bytes;
}
