// Scene2: what one page shows (photo, headline, text section, related
// articles and topics, entrance), the three-dot menu and "Why this?".
#include "screens/article/Scene2.h"

#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/SceneNames.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

using tav::anim::Easing;
using tav::anim::Prop;
namespace layout = articlelayout;

namespace {

// Missing text and empty text both come out as "" here. Code that must tell them apart, such as
// the choice of the photo's colour, calls textField itself and keeps the optional.
std::string field(const Json& story, const char* key) { return textField(story, key).value_or(""); }

// The line belongs to the group it is created in, so callers may drop the returned pointer. It
// runs the full width, with no text margin.
std::shared_ptr<tav::Line> divider(tav::Group* parent, double y, double W) {
    auto line = tav::Line::create(parent, 0, y, W, y);
    line->setStroke(tav::Color{0, 0, 0, 1}, 0.5);
    line->setAlpha(0.12);
    return line;
}

std::shared_ptr<tav::Text> caption(tav::Group* parent, const std::string& text, double x, double y) {
    auto t = tav::Text::create(parent, text, x, y, G.HEADLINE_FONT_EXTRA_BOLD, fontSizeAdjustForDevice(14));
    t->setFill(0.459, 0.459, 0.459);
    return t;
}

std::shared_ptr<tav::Text> sourceText(tav::Group* parent, const std::string& text, double x, double y) {
    auto t = tav::Text::create(parent, text, x, y, G.HEADLINE_FONT_MEDIUM, fontSizeAdjustForDevice(14));
    t->setFill(0.459, 0.459, 0.459);
    return t;
}

void fill(tav::Node& n, const RGB& c) { n.setFill(c.r, c.g, c.b); }

} // namespace

// --- top of a page ----------------------------------------------------------------------

void Scene2::renderPageTop(Page& p, const Json& story, bool creation) {
    // Decides the page's template before anything is placed, because renderPageText and
    // renderPageRelated later read p.templ and p.colorBlock to find where the text begins. It has
    // to run before both of them.
    tav::Group* content = p.view->content();
    const std::string id = field(story, "id");
    const auto rep = representativeArticle(story);
    const std::string title = rep.title;
    bool textOnly = layout::textOnlyByData(story, k_, G.FORCE_TEXT_ONLY);
    // A photo counts as awaited only for the page now shown and only for the story the download
    // was started for. A neighbouring page, or the same page with another story, takes the
    // ordinary path.
    const bool awaited = p.index == index_ && photoAwaited_ && awaitedId_ == id;
    // The awaited photo overrules the text-only verdict drawn from the data, so the thumbnail gets
    // its chance to be laid out.
    if (awaited) textOnly = false;
    tav::ImagePtr img;
    if (!textOnly) {
        // While the full photo is awaited, the cached thumbnail is opened in its place: for id
        // "a1" that is "a1-thumbnail.png", otherwise "a1.png".
        img = tav::Image::create(nullptr, tav::fs::Dir::Caches, id + (awaited ? "-thumbnail.png" : ".png"));
        // With no thumbnail to show, the page is laid out without a photo, so the pending download
        // is given up.
        if (!img && awaited) cancelPhotoDownload();
    }
    layout::PhotoDecision d;
    // The decision needs the picture's real size, so it comes after loading. Without an image, d
    // keeps its default values.
    if (img) d = layout::decidePhoto(story, img->naturalWidth(), img->naturalHeight(), rep.site, k_);
    p.templ = layout::templateName(d.layout);
    // Set only when a thumbnail really is on the page; the two photo branches below read it to
    // decide on the pixelate filter.
    p.thumbnail = awaited && img && d.layout != layout::PhotoLayout::TextOnly;
    const auto mainColour = textField(story, "image_main_color");

    if (d.layout == layout::PhotoLayout::FullHeight) {
        p.photo = img;
        // The photo is scaled to the screen's height and centred, so a photo wider than the screen
        // loses the same amount on both sides. With H 640, aspect 0.75 and W 360 the width is 480
        // and x is -60.
        const double w = d.aspect * H();
        content->insert(img);
        img->setSize(w, H());
        img->setPosition((W() - w) / 2, 0);
        if (p.thumbnail) img->setFilter({tav::FilterKind::Pixelate, 0, 4});
        renderFullHeightPhoto(p, story, title);
        // A full-height page has a band instead of a colour block. p.colorBlock stays unset on
        // this path, which is why later code tests the template name before it looks for the
        // block.
        return;
    }
    // These are the values for a page without a photo: the block starts at the very top and the
    // headline at 85. The photo branch moves both below the picture.
    double headlineY = 85;
    double blockTop = 0;
    RGB blockColour = generateColorFromString(id);
    if (d.layout == layout::PhotoLayout::Photo) {
        // The frame is photoHeight high and the image sits at its top, centred sideways, so
        // whatever height the image has beyond the frame falls at the bottom.
        auto clip = tav::Container::create(content, W(), k_.photoHeight);
        clip->setName("scene2-photo-frame");
        clip->insert(img);
        img->setSize(d.width, d.height);
        img->setPosition((W() - d.width) / 2, 0);
        if (p.thumbnail) img->setFilter({tav::FilterKind::Pixelate, 0, 4});
        p.photoFrame = clip;
        p.photo = img;
        blockTop = k_.photoHeight;
        headlineY = k_.photoHeight + 25;
        // Under a photo the block takes its colour from the story's main image colour, with the id
        // passed along as well; without a photo the id alone decides.
        blockColour = convertColorsForColorBox(mainColour, std::string("auto replace"), id);
    }
    headlinebox::Options opts;
    opts.leading = G.HEADLINE_FONT_LEADING + 1;
    opts.kind = "headline";
    const double hx = k_.wide ? k_.wideInset : k_.headlineMargin;
    const double hw = W() - 2 * k_.headlineMargin - 2 * k_.wideInset;
    p.headline = headlinebox::create(title, hx, headlineY, hw, G.HEADLINE_FONT, fontSizeAdjustForDevice(k_.headlineSize),
                                     3, 1, 1, 1, opts);
    const double hh = p.headline ? p.headline->getHeight() : 0;
    // This is the block's resting height, kept apart from the rectangle's current height. With a
    // headline 60 high it is 110, and a text-only page adds the two bar offsets because its block
    // also lies behind the bars.
    p.colorBlockHeight = hh + 50;
    if (d.layout == layout::PhotoLayout::TextOnly) p.colorBlockHeight += G.STATUS_BAR_OFFSET + G.NAV_BAR_OFFSET;
    // On creation the rectangle is drawn 50 taller than its resting height. Code that places
    // things under the block must therefore use colorBlockHeight and not ask the rectangle.
    p.colorBlock = tav::Rect::create(content, 0, blockTop, W(), p.colorBlockHeight + (creation ? 50 : 0));
    p.colorBlock->setName("scene2-color-block");
    fill(*p.colorBlock, blockColour);
    // Inserted after the block, so that the headline is drawn over it.
    if (p.headline) content->insert(p.headline);
}

void Scene2::renderFullHeightPhoto(Page& p, const Json& story, const std::string& title) {
    tav::Group* content = p.view->content();
    headlinebox::Options opts;
    opts.leading = G.HEADLINE_FONT_LEADING + 1;
    opts.kind = "headline";
    // The headline is created at y 0 because its height is known only once the text is wrapped, up
    // to four lines here. It is moved to its place afterwards.
    p.headline = headlinebox::create(title, k_.headlineMargin, 0, W() - 2 * k_.headlineMargin, G.HEADLINE_FONT,
                                     fontSizeAdjustForDevice(k_.headlineSize), 4, 1, 1, 1, opts);
    const double hh = p.headline ? p.headline->getHeight() : 0;
    // Lines start 12 above the block's y: its bottom sits 24 above the screen's.
    if (p.headline) p.headline->setY(H() - 24 - hh + 12);
    // The band leaves 25 above the lines and 24 below. With H 640 and a headline 80 high, the band
    // starts at 511 and is 129 high, the lines start at 536 and end at 616.
    p.band = tav::Rect::create(content, 0, H() - (hh + 49), W(), hh + 49);
    p.band->setName("scene2-band");
    fill(*p.band, convertColorsForColorBox(textField(story, "image_main_color"), std::nullopt, field(story, "id")));
    p.band->setAlpha(0.9);
    // The headline goes in after the band, which would otherwise cover it at 0.9 alpha.
    if (p.headline) content->insert(p.headline);
}

// --- text section ---------------------------------------------------------------------------

void Scene2::renderPageText(Page& p) {
    // The text is drawn once per page. A page whose story is not there yet returns without setting
    // the flag, so a later call can still draw it.
    if (p.summaryTextRendered) return;
    const Json* sp = story(p.index);
    if (!sp) return;
    const Json& s = *sp;
    tav::Group* content = p.view->content();
    const auto rep = representativeArticle(s);
    const bool journo = G.JOURNO_MODE == "active";
    const std::string line = layout::sourceLine(rep.site, s);
    // On a "vertical" page the text starts one full screen down, below the photo. Elsewhere it
    // starts under the block's resting height, not its current one, which may be larger during the
    // entrance.
    double y = p.templ == "vertical" ? H() : (p.colorBlock ? p.colorBlock->y() + p.colorBlockHeight : 0);
    // In this mode the source line stands above the summary and takes 35 of height. Otherwise the
    // same line is placed further down, after the continue button.
    if (journo) {
        p.sourceLine = sourceText(content, line, k_.textMargin, y + 18);
        y += 35;
    }
    if (p.templ == "unknown" && k_.wide) y += 35;
    y += 9;
    // The topic button is left out when the article was opened from the search or the topics
    // screen.
    const bool topicRow = opener_ != scenes::kScene3Search && opener_ != scenes::kScene6Topics;
    const auto subjects = s.find("subjects");
    std::optional<std::string> firstTopic;
    // Takes the first entry that is text and passes over others: for [3, "Space", "Art"] the topic
    // is "Space". If there is none, the layout goes on as if the row were switched off.
    if (subjects != s.end() && subjects->is_array())
        for (const auto& t : *subjects)
            if (t.is_string()) {
                firstTopic = t.get<std::string>();
                break;
            }
    // The tap listeners below hold this weak token. Once the scene has let go of it, a late tap
    // does nothing but is still answered with true, and "this" is not touched.
    std::weak_ptr<tav::Bindable> alive = token_;
    if (topicRow && firstTopic) {
        std::string label = fixSubjectFormattingAmpersands(*firstTopic).value_or(*firstTopic);
        // Works byte by byte. The unsigned char parameter matters: passing a negative char to
        // toupper is undefined, and bytes of non-ASCII letters are negative where char is signed.
        std::transform(label.begin(), label.end(), label.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const auto& pc = G.PRIMARY_COLOR;
        p.topicButton = buttonbox::create("  " + label + "  ", k_.textMargin - 16, y + 29, 0.625 * W(), pc.r, pc.g,
                                          pc.b, std::string("topic"));
        if (p.topicButton) {
            content->insert(p.topicButton);
            p.topicButton->addTapListener([this, alive](const tav::TouchEvent&) {
                if (alive.lock()) topicButtonTap();
                return true;
            });
            // The icon follows the end of the label, 25 further on, but never goes past W - 23.
            // With a margin of 20 and a label 100 wide it lands at 129; with a label 400 wide on a
            // 360 screen it stops at 337.
            const double gx = std::min(k_.textMargin - 16 + p.topicButton->findTextWidth() + 25, W() - 23);
            p.graphIcon = iconmodule::create("graph-black", gx, y + 29 - 11, "white");
            if (p.graphIcon) {
                content->insert(p.graphIcon);
                p.graphIcon->addTapListener([this, alive](const tav::TouchEvent&) {
                    if (alive.lock()) graphIconTap();
                    return true;
                });
            }
        }
        // The row's height is added even when the button could not be created, so everything below
        // keeps its place.
        y += 58;
    } else {
        y += 28;
    }
    const std::string summary = field(s, "summary");
    const auto sl = layout::summaryLayout(summary, k_, isIos());
    if (sl.shown) {
        headlinebox::Options opts;
        opts.leading = sl.leading;
        opts.kind = "body text";
        if (sl.columns) {
            // Each column gets half of the allowed width, and the second starts 15 beyond the end
            // of the first.
            const double half = sl.width / 2;
            opts.columns = headlinebox::Columns{true, k_.textMargin + half + 15, 2};
            p.summary = headlinebox::create(summary, k_.textMargin, y, half, G.BODY_TEXT_FONT, sl.size, sl.maxLines, 0,
                                            0, 0, opts);
        } else {
            p.summary = headlinebox::create(summary, k_.textMargin, y, sl.width, G.BODY_TEXT_FONT, sl.size,
                                            sl.maxLines, 0, 0, 0, opts);
        }
        if (p.summary) {
            p.summary->setName("scene2-summary");
            // The entrance fades the summary back in to this same 0.72. Change both together, or
            // the text will jump in strength after the animation.
            p.summary->setAlpha(0.72);
            content->insert(p.summary);
            // Two columns stand side by side: the block is as high as its first.
            double h = p.summary->getHeight();
            if (sl.columns) {
                const auto& lines = p.summary->lines();
                // Rounds up, so an odd line goes to the first column. Five lines with a height of
                // 100 give three lines and a block of 60; a summary without lines keeps its
                // reported height.
                const std::size_t firstCount = (lines.size() + 1) / 2;
                h = firstCount && lines.size() ? h * static_cast<double>(firstCount) / lines.size() : h;
            }
            y += h + 23;
        }
    }
    const auto& pc = G.PRIMARY_COLOR;
    // A story without an article has no page to continue to.
    if (rep.url)
        p.continueReading = buttonbox::create("   CONTINUE READING   ", 0, y, W(), pc.r, pc.g, pc.b,
                                              std::string("continue reading"));
    if (p.continueReading) {
        content->insert(p.continueReading);
        // Mirrors the buttons on the left: they start 16 outside the text margin, and this one
        // ends 16 outside it on the right.
        p.continueReading->rightJustify(std::nullopt, W() - k_.textMargin + 16);
        p.continueReading->addTapListener([this, alive](const tav::TouchEvent&) {
            if (alive.lock()) continueReadingTap();
            return true;
        });
    }
    // Added with or without the continue button, so the divider and the buttons under it do not
    // depend on the story having an article.
    y += 31;
    if (!journo) {
        p.sourceLine = sourceText(content, line, k_.textMargin, y - 15);
        y += 22;
    }
    if (p.sourceLine) p.sourceLine->setName("scene2-source");
    divider(content, y, W());
    p.siteTopics = buttonbox::create("  SITE TOPICS  ", k_.textMargin - 16, y + 36, 300, pc.r, pc.g, pc.b,
                                     std::string("source"));
    if (p.siteTopics) {
        content->insert(p.siteTopics);
        p.siteTopics->addTapListener([this, alive](const tav::TouchEvent&) {
            if (alive.lock()) sourceButtonTap();
            return true;
        });
    }
    const auto location = textField(s, "location_formatted");
    // The map button needs have_location to be exactly 2; a missing number does not equal 2
    // either. The location is tested for presence before it is formatted, and a location that
    // formats to nothing hides the button too.
    if (numberField(s, "have_location") == 2.0 && location && !prettyPrintLocation(location).empty()) {
        p.map = buttonbox::create("   MAP   ", 0, y + 36, W(), pc.r, pc.g, pc.b, std::string("map"));
        if (p.map) {
            content->insert(p.map);
            p.map->rightJustify(std::nullopt, W() - k_.textMargin + 16);
            p.map->addTapListener([this, alive](const tav::TouchEvent&) {
                if (alive.lock()) sourceButtonTap();
                return true;
            });
        }
    }
    // Hands the position on to renderPageRelated, which continues from here.
    p.yPositionSoFar = y + 20;
    // Set last: renderPageRelated refuses to run until it is true, since yPositionSoFar has no
    // meaning for it before that.
    p.summaryTextRendered = true;
}

// --- related articles and topics -------------------------------------------------------------

void Scene2::renderPageRelated(Page& p) {
    // Runs once, and only after renderPageText has finished on the same page.
    if (p.relatedRendered || !p.summaryTextRendered) return;
    const Json* sp = story(p.index);
    if (!sp) return;
    p.relatedRendered = true;
    const Json& s = *sp;
    tav::Group* content = p.view->content();
    const double ysf = p.yPositionSoFar;
    // The same starting point as in renderPageText, so the white background covers the text
    // section as well as the rows added here.
    const double top = p.templ == "vertical" ? H() : (p.colorBlock ? p.colorBlock->y() + p.colorBlockHeight : 0);
    // Height 1 is only a beginning. The real height is set once the rows are laid out, because
    // headline heights decide where they end.
    p.pageBackground = tav::Rect::create(content, 0, top, W(), 1);
    p.pageBackground->setName("scene2-page-background");
    p.pageBackground->setFill(1, 1, 1);
    // The background is created after the page's text, so without this it would hide everything
    // already drawn.
    p.pageBackground->toBack();
    std::weak_ptr<tav::Bindable> alive = token_;
    const auto related = layout::relatedArticles(s);
    double y = ysf;
    double backgroundEnd = ysf + 32;
    if (!related.empty()) {
        divider(content, ysf + 32, W());
        p.relatedCaption = caption(content, "Tap to read related articles", k_.textMargin, ysf + 52);
        // The slot is the origin of a row, and each row's source line becomes the next row's slot.
        // From slot 445 with a headline 40 high, the headline is at 503 and the source at 536, so
        // the next headline is at 594. Each row thus adds its headline height plus 51.
        double slot = ysf + 45;
        double lastSource = slot;
        // The time comes from the story, not from the single article, so every row shows the same
        // one.
        const auto created = numberField(s, "createtime");
        for (std::size_t k = 0; k < related.size(); ++k) {
            const Json& a = related[k];
            RelatedRow row;
            row.title = globalTextLint(textField(a, "title"), "Article");
            row.site = globalTextLint(textField(a, "site"), "Article");
            row.url = field(a, "url");
            headlinebox::Options opts;
            opts.leading = 2;
            row.headline = headlinebox::create(row.title, k_.textMargin, slot + 58, W() - 2 * k_.textMargin - 10,
                                               G.HEADLINE_FONT, fontSizeAdjustForDevice(16), 2, 0, 0, 0, opts);
            // A row whose headline could not be made is spaced as if it were 20 high, which keeps
            // the source line and the following rows in order.
            const double hh = row.headline ? row.headline->getHeight() : 20;
            row.tapArea = buttonsquarebox::create(0, slot + 32, W(), hh + 47, std::nullopt, std::string("disable white"));
            if (row.tapArea) {
                content->insert(row.tapArea);
                // The listener keeps the index, not the row. Every related article adds exactly
                // one row, so k is valid for p.related and for the article list alike.
                row.tapArea->addTapListener([this, alive, k](const tav::TouchEvent&) {
                    if (alive.lock()) openRelatedArticle(k);
                    return true;
                });
            }
            if (row.headline) {
                row.headline->setAlpha(G.MAIN_TEXT_ALPHA);
                content->insert(row.headline);
            }
            const auto site = textField(a, "site");
            // Both a site name and the story's time are required; if either is missing the whole
            // line becomes "Source unavailable".
            const std::string src = site && !site->empty() && created
                                        ? *site + " | " + prettyPrintTimestamp(*created, true)
                                        : std::string("Source unavailable");
            const double sy = slot + 58 + hh - 7;
            row.source = tav::Text::create(content, src, k_.textMargin, sy, G.HEADLINE_FONT,
                                           fontSizeAdjustForDevice(13), 0.8 * W(), 32);
            row.source->setFill(0, 0, 0, 1);
            row.source->setAlpha(G.MAIN_SUBTEXT_ALPHA);
            // Inserted after the tap area, so the icon lies over it and has its own listener for
            // the row's menu.
            row.menuIcon = iconmodule::create("threedot-vert", W() - 17, slot + 58, "white");
            if (row.menuIcon) {
                row.menuIcon->setAlpha(0.225);
                content->insert(row.menuIcon);
                row.menuIcon->addTapListener([this, alive, k](const tav::TouchEvent&) {
                    if (alive.lock()) openRelatedArticleMenu(k);
                    return true;
                });
            }
            p.related.push_back(std::move(row));
            lastSource = sy;
            slot = sy;
        }
        y = lastSource + 10;
        backgroundEnd = y + 35;
        auto stripe = tav::Rect::create(content, W() - 5, ysf + 32, 5, backgroundEnd - (ysf + 32));
        stripe->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
    }
    // Sized here, before the topics, because the function may return just below. The lower bound
    // of 1 keeps the rectangle from getting a zero or negative height.
    p.pageBackground->setHeight(std::max(1.0, backgroundEnd - top));

    const auto topics = layout::relatedTopics(s);
    const auto subjects = s.find("subjects");
    if (subjects == s.end() || !subjects->is_array() || subjects->empty()) return;
    y += 31;
    const double dividerY = y;
    divider(content, y, W());
    p.topicsCaption = caption(content, "Tap to follow related topics", k_.textMargin, y + 18);
    y += 18 + 5;
    const bool ios = isIos();
    for (const auto& t : topics) {
        y += 44;
        TopicRowView row;
        row.topic = t.topic;
        row.row = t.row;
        // On iOS the tap area starts 11 above y, elsewhere 13, and the label is raised by the same
        // 2, so the two stay aligned with each other. Rows are 44 apart and the areas 42 high.
        row.tapArea = buttonsquarebox::create(0, y - (ios ? 11 : 13), W(), 42, std::nullopt, std::string("accent"));
        row.label = tav::Text::create(content, t.label, k_.textMargin + 46, ios ? y : y - 2, G.HEADLINE_FONT_MEDIUM,
                                      fontSizeAdjustForDevice(15), W() - 76);
        row.label->setFill(0, 0, 0, 1);
        row.label->setAlpha(0.7);
        row.checkbox = checkboxmodule::create(t.topic, k_.textMargin + 8, y + 8, "light");
        if (row.checkbox) {
            content->insert(row.checkbox);
            // The box starts ticked if the topic is already followed when the row is drawn.
            if (checkUserProfileToSeeIfActiveTopic(t.topic)) {
                row.checkbox->isSelected = true;
                row.checkbox->select(0);
            }
        }
        if (row.tapArea) {
            content->insert(row.tapArea);
            // Read before the row is pushed, so it equals the index this row is about to get.
            // Moving it below the push_back would make the tap act on the next row.
            const std::size_t n = p.topics.size();
            const int idx = p.index;
            row.tapArea->addTapListener([this, alive, idx, n](const tav::TouchEvent& e) {
                if (!alive.lock()) return true;
                // The page is looked up again by its index at the time of the tap, because the
                // Page reference of this call cannot be relied on by then.
                if (Page* q = page(idx)) {
                    if (n < q->topics.size() && q->topics[n].tapArea)
                        q->topics[n].tapArea->blink(e.x - W() / 2);
                    relatedTopicTap(*q, n);
                }
                return true;
            });
        }
        p.topics.push_back(std::move(row));
    }
    y += 8;
    auto stripe = tav::Rect::create(content, W() - 5, dividerY, 5, y + 32 - dividerY);
    fill(*stripe, G.ACCENT_COLOR_SECOND);
    // After related rows the background ends 4 below this divider, and that overlap is taken off
    // again. With the divider at 631, the background ending at 635 and a stripe 200 high, both end
    // at 831.
    p.pageBackground->setHeight(p.pageBackground->height() + stripe->height() - 4);
}

void Scene2::relatedTopicTap(Page& p, std::size_t n) {
    if (n >= p.topics.size()) return;
    auto& row = p.topics[n];
    // Without a box there is nothing to show the new state in, so the tap is reported and the
    // followed topics stay as they are.
    if (!row.checkbox) {
        message("Unable to process tap", 2);
        return;
    }
    // The followed topics decide, as they are now: another screen may have
    // changed them since the box was drawn.
    if (checkUserProfileToSeeIfActiveTopic(row.topic)) {
        row.checkbox->isSelected = false;
        row.checkbox->unselect();
        topicsMasterController("delete", 0, row.topic);
        // The notice appears only if truncateTopicForSnackbox returns a text; the topic itself has
        // been removed by then in either case.
        if (auto m = truncateTopicForSnackbox("delete", row.topic)) message(*m, 2);
    } else {
        row.checkbox->isSelected = true;
        row.checkbox->select();
        topicsMasterController("add", 0, row.topic);
        if (auto m = truncateTopicForSnackbox("add", row.topic)) message(*m, 2);
    }
}

// --- entrance ----------------------------------------------------------------------------------

void Scene2::animatePageEntrance(Page& p, bool fullHeight, bool rotation) {
    // For full-height pages and after a rotation, the offset and all times are 0. The same tweens
    // still run, so every node reaches its final place and alpha by one path.
    const bool still = fullHeight || rotation;
    const double time = still ? 0 : 375;
    const double offset = still ? 0 : 100;
    if (p.colorBlock) {
        // The block starts 100 too tall and shrinks to its resting height while the text rises.
        // This also removes the extra 50 it may have been created with.
        p.colorBlock->setHeight(p.colorBlockHeight + offset);
        tween(p.colorBlock, {{Prop::Height, p.colorBlockHeight}}, still ? 0 : 337.5);
    }
    // Takes the node's present y as its place of rest, so the page must be fully laid out and not
    // already moving. Calling this during a running entrance would make a halfway position the
    // final one.
    auto rise = [&](const tav::NodePtr& node, double delay, double alpha) {
        if (!node) return;
        const double y0 = node->y();
        node->setY(y0 + offset);
        node->setAlpha(0);
        tween(node, {{Prop::Y, y0}, {Prop::Alpha, alpha}}, time, still ? 0 : delay, Easing::InOutQuad);
    };
    rise(p.sourceLine, 0, 1);
    rise(p.topicButton, 60, 1);
    rise(p.graphIcon, 60, 1);
    rise(p.summary, 120, 0.72);
    const int idx = p.index;
    // The last tween ends at 120 + 375 = 495 ms, well before this. The flag is set only if the
    // page still exists and is still the one shown.
    after(750, [this, idx] {
        if (Page* q = page(idx); q && idx == index_) q->summaryTextAnimated = true;
    });
}

// --- three-dot menu --------------------------------------------------------------------------------

std::vector<std::string> Scene2::articleMenuRows() const {
    // The labels double as the keys that handleArticleMenuAction compares, so a changed wording
    // must be changed there too. With "why" data, an article and links set to open in the browser,
    // Android gets "Not interested", "Why this?", "Copy link", "Report a problem" and "Help".
    std::vector<std::string> rows;
    const Json* s = story(index_);
    // A "why" that is present but null counts as absent.
    const bool why = s && s->contains("why") && !(*s)["why"].is_null();
    if (why) rows.insert(rows.end(), {"Not interested", "Why this?"});
    const Page* p = page(index_);
    const bool photo = p && (p->templ == "normal" || p->templ == "vertical");
    // A story without an article has no address to open or copy.
    const bool article = s && representativeArticle(*s).url.has_value();
    if (isAndroid()) {
        if (article && G.OPEN_LINKS_IN_BROWSER != "browser") rows.push_back("Open in browser");
        if (article) rows.push_back("Copy link");
    } else {
        if (article) rows.push_back("Open in browser");
        if (photo) rows.push_back("Save image");
    }
    rows.insert(rows.end(), {"Report a problem", "Help"});
    return rows;
}

void Scene2::openArticleMenu() {
    // Only one menu can be open; a further request while menu_ is set is ignored.
    if (menu_ || !menuLayer_) return;
    const auto rows = articleMenuRows();
    const bool android = isAndroid();
    const double width = android ? 170 : 165;
    // Both pairs of numbers leave 12 free at the right edge: 182 - 170 and 177 - 165.
    const double x = W() - (android ? 182 : 177);
    menu_ = pulldownmenu::create(static_cast<double>(rows.size()), std::nullopt, x, 12 + G.STATUS_BAR_OFFSET, width);
    if (!menu_) return;
    menu_->setName("scene2-menu");
    for (const auto& r : rows) menu_->addItem(r);
    menuLayer_->insert(menu_);
    menuLayer_->toFront();
    menuActed_ = false;
    pullDownMenuActive_ = true;
    // The page is locked for as long as the menu is open; closeArticleMenu is the counterpart that
    // unlocks it.
    setPageLocked(page(index_), true);
    std::weak_ptr<tav::Bindable> alive = token_;
    std::weak_ptr<pulldownmenu::PullDownMenu> weak = menu_;
    // On Android one finger can arrive here twice, as a tap and as the end of a touch. menuActed_
    // lets only the first through, and the comparison with menu_ drops events from a menu that has
    // been replaced.
    auto choose = [this, alive, weak](double tx, double ty) {
        auto m = weak.lock();
        if (!alive.lock() || !m || m != menu_ || menuActed_) return;
        menuActed_ = true;
        pullDownMenuActive_ = false;
        auto answer = m->handleTap(tx, ty);
        // An answer that holds no text is treated as a cancel.
        std::string label = std::holds_alternative<std::string>(answer) ? std::get<std::string>(answer)
                                                                        : std::string(pulldownmenu::kCancel);
        // After the short wait the chosen action runs while the menu fades for 150 ms, and the
        // menu is removed at 151, just after the fade.
        after(G.BUTTON_WAIT_TIME_SHORT, [this, weak, label] {
            auto mm = weak.lock();
            if (mm) tween(mm, {{Prop::Alpha, 0}}, 150);
            handleArticleMenuAction(label == pulldownmenu::kCancel ? "Cancel pull down menu" : label);
            after(151, [this, weak] { closeMenuNow(weak.lock()); });
        });
    };
    menu_->addTapListener([choose](const tav::TouchEvent& e) {
        choose(e.x, e.y);
        return true;
    });
    if (android)
        menu_->addTouchListener([choose](const tav::TouchEvent& e) {
            if (e.phase == tav::TouchPhase::Ended) choose(e.x, e.y);
            return true;
        });
}

// The pointer is null when the menu is already gone. Several closes may be armed for one menu, as
// a cancel does; the first one works and the rest end here.
void Scene2::closeMenuNow(const pulldownmenu::PullDownMenuPtr& which) {
    // A delayed close acts only on the menu it was armed for.
    if (!which || which != menu_) return;
    closeArticleMenu();
}

void Scene2::closeArticleMenu() {
    setPageLocked(page(index_), false);
    if (menu_) menu_->removeSelf();
    menu_.reset();
    pullDownMenuActive_ = false;
}

void Scene2::handleArticleMenuAction(const std::string& label) {
    if (label == "Why this?") {
        // Waits once more, so the panel does not open at the moment the menu starts to fade.
        after(G.BUTTON_WAIT_TIME_SHORT, [this] { showWhyThis(); });
    } else if (label == "Cancel pull down menu") {
        std::weak_ptr<pulldownmenu::PullDownMenu> weak = menu_;
        after(1.5 * G.BUTTON_WAIT_TIME_SHORT, [this, weak] { closeMenuNow(weak.lock()); });
    }
    // The other rows' actions come with the article's actions.
}

// --- "Why this?" ------------------------------------------------------------------------------------

void Scene2::showWhyThis() {
    // Set while the switch to the panel is under way, so a second request cannot push this screen
    // onto the stack again.
    if (leavingForPanel_) return;
    const Json* sp = story(index_);
    if (!sp) return;
    const Json& s = *sp;
    std::string banner = "No recommendation details available";
    // Only a rank above zero earns the relevance sentence; a missing, zero or negative rank keeps
    // the default banner.
    if (auto rank = numberField(s, "rank"); rank && *rank > 0)
        banner = "Estimated relevance for you is " + tav::text::formatNumber(*rank) + " of 10. " +
                 "Tavrin News recommended it because you've read about these topics.";
    auto reasons = extractWhyRecommended(s);
    auto* m = tav::screens::ScreenManager::current();
    if (reasons && !reasons->empty()) {
        if (m && m->isRegistered(scenes::kScene12AddSubjects)) {
            if (!G.SCREEN_STACK) G.SCREEN_STACK = Stack::Create();
            // This screen's name goes onto the stack before the switch, so that the way back is
            // known when the panel opens. Any existing instance of the panel is then removed
            // before the new parameters are passed.
            G.SCREEN_STACK->push(name());
            m->removeScreen(scenes::kScene12AddSubjects);
            tav::screens::Params params;
            params.set("source", *reasons);
            params.set("mode", "news source");
            params.set("text", "Follow Topics");
            params.set("bannerText", banner);
            // Set before the call, so that whatever the switch triggers already sees it.
            leavingForPanel_ = true;
            if (!m->gotoScreen(scenes::kScene12AddSubjects, "crossFade", 0, params)) {
                // Not taken: the view stays, and so does the stack.
                leavingForPanel_ = false;
                G.SCREEN_STACK->pop();
            }
        }
    } else {
        message("No details available", 2.5);
    }
    // Logged whether or not the panel opened, also when there were no reasons to show.
    timelineLogEvent("get_info", textField(s, "id"), s);
    analyticsEvent("User", "show article details");
}

} // namespace tavrin
