#pragma once
// articlelayout: the decisions behind one page of the article view, kept
// apart from the drawing so they can be checked case by case: the layout
// constants of a frame build (device class, wide mode, photo height), the
// photo layout of a story (text only, photo, full height), the summary's
// size and line limits, the related articles and the related-topic rows.
//
// Every function is pure: it reads only its arguments and the theme and
// text globals of G, and never fails on bad story data (a missing or
// mistyped field counts as absent).

#include "core/Records.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin::articlelayout {

// Set at every frame build (creation and rotation).
struct Constants {
    double W = 320, H = 568;
    std::string deviceClass = "phone";  // "phone", "small tablet", "large tablet"
    double textMargin = 20;
    double headlineMargin = 20;
    double headlineSize = 23.5;  // before fontSizeAdjustForDevice
    double summaryExtra = 0;     // points added after fontSizeAdjustForDevice
    bool wide = false;           // a tablet in landscape
    bool landscape = false;
    double wideInset = 0;
    double photoHeight = 0;
};
// basePhotoHeight: SCENE_2_MAIN_IMAGE_HEIGHT as taken when the view loaded.
Constants constantsFor(const std::string& deviceClass, bool tablet, bool landscape, double W, double H,
                       double basePhotoHeight);

enum class PhotoLayout { TextOnly, Photo, FullHeight };
const char* templateName(PhotoLayout l);  // "unknown", "normal", "vertical"

// Step one of the decision, from the story's photo fields and the setting
// FORCE_TEXT_ONLY alone: true when the page is text-only whatever the file.
bool textOnlyByData(const Json& story, const Constants& c, const std::string& forceTextOnly);

struct PhotoDecision {
    PhotoLayout layout = PhotoLayout::TextOnly;
    double width = 0, height = 0;  // the image as displayed (photo layout)
    double aspect = 0;
};
// The decision for an image of the given natural size (an image that could
// be loaded) on a page of the story whose representative site is `site`.
PhotoDecision decidePhoto(const Json& story, double naturalWidth, double naturalHeight, const std::string& site,
                          const Constants& c);

struct SummaryLayout {
    bool shown = false;
    double maxLines = 0;
    bool columns = false;  // two columns, each half the width
    double width = 0;
    double size = 0;
    double leading = 1;
};
SummaryLayout summaryLayout(const std::string& summary, const Constants& c, bool ios);

// Every article of the story whose title and summary both differ from the
// story's, in list order.
std::vector<Json> relatedArticles(const Json& story);

struct TopicRow {
    std::string topic;  // the raw name, for follows
    std::string label;  // the display form, cut to 32 bytes
    int row = 0;        // from 1, counting skipped entries
};
// The first six entries of `subjects`, LATEST_NEWS and TOP_NEWS left out
// (they still count towards the six).
std::vector<TopicRow> relatedTopics(const Json& story);
// The display form of a topic, cut to its first 30 bytes and "..." when
// longer than 32 bytes (a cut never splits a character).
std::string topicLabel(const std::string& topic);

// The site line of a page: the site, then " | " and the short age of the
// story when it has a `createtime`.
std::string sourceLine(const std::string& site, const Json& story);

} // namespace tavrin::articlelayout
