/*
 * Turns the size of a frame and the fields of a story into the numbers and choices one article
 * page is drawn from. constantsFor comes first, since the photo and summary decisions take its
 * result; a new frame size needs a new set. textOnlyByData can settle a text-only page from the
 * story alone, while decidePhoto needs the natural size of an image. The list functions filter a
 * story's articles and subjects into what the page shows below its text.
 */
#include "screens/article/ArticleLayout.h"

#include "core/Globals.h"
#include "core/Device.h"
#include "core/TextHelpers.h"

#include <cmath>

namespace tavrin::articlelayout {

Constants constantsFor(const std::string& deviceClass, bool tablet, bool landscape, double W, double H,
                       double basePhotoHeight) {
    Constants c;
    c.W = W;
    c.H = H;
    c.deviceClass = deviceClass;
    c.landscape = landscape;
    if (deviceClass == "small tablet") {
        c.textMargin = 0.15 * W;
        c.headlineMargin = 25;
        c.headlineSize = 27;
        c.summaryExtra = 1;
    } else if (deviceClass == "large tablet") {
        c.textMargin = 0.225 * W;
        c.headlineMargin = 25;
        c.headlineSize = 27;
        c.summaryExtra = 2;
    }
    // A tablet in landscape keeps 0.225 of the width free on both sides and takes a photo a
    // quarter lower. With W 1024 the inset is 230.4, which leaves 563.2 points between the two.
    c.wide = tablet && landscape;
    c.wideInset = c.wide ? 0.225 * W : 0;
    c.photoHeight = c.wide ? 0.75 * basePhotoHeight : basePhotoHeight;
    return c;
}

const char* templateName(PhotoLayout l) {
    switch (l) {
    case PhotoLayout::Photo: return "normal";
    case PhotoLayout::FullHeight: return "vertical";
    case PhotoLayout::TextOnly: break;
    }
    return "unknown";
}

bool textOnlyByData(const Json& story, const Constants& c, const std::string& forceTextOnly) {
    if (forceTextOnly == "text only") return true;
    if (numberField(story, "image_is_logo") == 1.0) return true;
    auto w = numberField(story, "image_width");
    auto h = numberField(story, "image_height");
    // A size of -1 counts as unknown, like a missing one. Zero passes this test and both limits
    // below, as they look at positive values alone.
    if (!w || !h || *w == -1 || *h == -1) return true;
    if (*w > 0 && *w < 250) return true;
    if (*h > 0 && *h < c.photoHeight - 70) return true;
    return false;
}

PhotoDecision decidePhoto(const Json& story, double naturalWidth, double naturalHeight, const std::string& site,
                          const Constants& c) {
    PhotoDecision d;
    // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes; the
    // result then keeps its default, text only with aspect 0.
    if (!(naturalWidth > 0) || !(naturalHeight > 0) || !std::isfinite(naturalWidth) || !std::isfinite(naturalHeight))
        return d;
    d.aspect = naturalWidth / naturalHeight;
    if (d.aspect > 3.5) return d;
    d.height = c.photoHeight;
    d.width = d.aspect * d.height;
    // The photo is scaled to cover the width, so its height may exceed photoHeight. With W 320 and
    // photoHeight 213, a square image would be 213 wide, falls short, and becomes 320 by 320.
    const double minWidth = c.wide ? c.W - 2 * c.wideInset : c.W;
    if (d.width < minWidth) {
        d.width = minWidth;
        d.height = minWidth / d.aspect;
    }
    d.layout = PhotoLayout::Photo;
    static const char* const kWireServices[] = {"Associated Press", "AP", "Reuters", "AFP"};
    bool wire = false;
    for (const char* s : kWireServices) wire = wire || site == s;
    // A portrait image from a site not named above is judged again. At 300 by 400 and W 320 it
    // shows 426.7 high: over 29000 bytes it goes full height outside wide mode, with fewer it
    // stays a normal photo, as 0.75 is above 0.6. An aspect of 0.5 with few bytes ends as text
    // only.
    if (d.aspect < 0.9 && !wire) {
        auto bytes = numberField(story, "image_bytes");
        bool full = bytes && *bytes > 0 ? d.height > 300 && *bytes > 29000 && !c.wide : d.height > 350 && !c.wide;
        if (full) d.layout = PhotoLayout::FullHeight;
        else if (!(d.aspect > 0.6 && d.height > 225)) d.layout = PhotoLayout::TextOnly;
    }
    return d;
}

SummaryLayout summaryLayout(const std::string& summary, const Constants& c, bool ios) {
    SummaryLayout s;
    s.shown = summary.size() > 100;
    if (!s.shown) return s;
    const bool longText = summary.size() > 300;
    s.width = c.W - 2 * c.textMargin;
    s.size = (ios ? fontSizeAdjustForDevice(15) : fontSizeAdjustForDevice(15.5)) + c.summaryExtra;
    s.leading = ios ? 3 : 1;
    s.maxLines = longText ? 15 : 9;
    // Lengths are in bytes. Long text in wide mode gets floor(26.25) = 26 lines over two columns;
    // otherwise landscape halves the limit, 15 to 7 and 9 to 4.
    if (c.wide && longText) {
        s.columns = true;
        s.maxLines = std::floor(15 * 1.75);
    } else if (c.landscape) {
        s.maxLines = std::floor(s.maxLines / 2);
    }
    return s;
}

std::vector<Json> relatedArticles(const Json& story) {
    std::vector<Json> out;
    auto articles = story.find("articles");
    if (!story.is_object() || articles == story.end() || !articles->is_array()) return out;
    const auto title = textField(story, "title");
    const auto summary = textField(story, "summary");
    for (const auto& a : *articles) {
        if (!a.is_object()) continue;
        // Two absent fields compare equal, so an article without a title is dropped when the story
        // has none either.
        if (textField(a, "title") != title && textField(a, "summary") != summary) out.push_back(a);
    }
    return out;
}

std::string topicLabel(const std::string& topic) { return shortTopicLabel(topic, 32, 30); }

std::vector<TopicRow> relatedTopics(const Json& story) {
    std::vector<TopicRow> out;
    auto subjects = story.is_object() ? story.find("subjects") : story.end();
    if (!story.is_object() || subjects == story.end() || !subjects->is_array()) return out;
    int row = 0;
    for (const auto& s : *subjects) {
        if (row == 6) break;
        // Counted before the skips, so row numbers can have gaps: a topic, TOP_NEWS and another
        // topic give rows 1 and 3.
        ++row;
        if (!s.is_string()) continue;
        const std::string raw = s.get<std::string>();
        const std::string shown = fixSubjectFormattingAmpersands(raw).value_or(raw);
        if (shown == "LATEST_NEWS" || shown == "TOP_NEWS") continue;
        out.push_back({raw, topicLabel(raw), row});
    }
    return out;
}

std::string sourceLine(const std::string& site, const Json& story) {
    auto created = numberField(story, "createtime");
    if (!created) return site;
    return site + " | " + prettyPrintTimestamp(*created, true);
}

} // namespace tavrin::articlelayout
