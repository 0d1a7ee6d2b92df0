// Lists of news boxes in each layout on a phone and a tablet, and every
// page, tip, special row and alert, saved as PNGs under the build tree for
// a person to look at (newsbox-*.png). The checks here only make sure each
// sheet was drawn; the pictures are for the eye.

#include "tests/cards/NewsBoxFixture.h"

#include "cards/NewsBoxTemplates.h"

#include "core/Globals.h"

#include "platform/display/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// One story of the lists. The photo size matters twice: it sets the size of the picture files
// written for the test, and cardFor reads it to decide whether the card shows a photo.
struct Sample {
    std::string id, title, site;
    int w, h;          // 0: no photo
    bool logo = false;
    double ageDays = 0.2;
};

// Each story after the first brings one difficulty: no photo, a headline too long for its lines,
// an upright photo, a logo, Greek text, and a photo under 100 pixels with an old date. By
// cardFor's rule 1002, 1004 and 1006 end up without a photo, while 1001 must keep one, since the
// first grid card becomes the big card only with a photo.
const Sample kSamples[] = {
    {"1001", "Central bank holds rates as markets rally for a third straight day", "Example Times", 640, 360},
    {"1002", "City council approves new bike lanes downtown", "Metro Daily", 0, 0},
    {"1003",
     "A very long headline about the committee that met for many hours to decide nothing at all in the end and "
     "then went home again",
     "Le Monde Économique", 400, 600},
    {"1004", "Scientists map the deep ocean floor with autonomous drones", "Science Now", 800, 450, true},
    {"1005", "Νέος σταθμός μετρό ανοίγει στην Αθήνα", "Η Καθημερινή", 500, 500, false, 3},
    {"1006", "Local team wins championship after dramatic overtime", "Sports Wire", 90, 90, false, 40},
};

// The parameter is a device profile id, so one test body draws its sheets once for each device.
// The helpers build on each other: cardFor makes a record, drawList or sheet puts records on the
// screen, and save writes the picture and empties the screen for the next one.
class NewsBoxGalleryTest : public NewsBoxFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // Boots the profile named by the parameter; the base class's SetUp is not called from here.
    void SetUp() override { boot(GetParam()); }

    // A photo-like picture: a diagonal blend of two colours with a bright disc.
    static void writePhoto(const std::string& name, int w, int h, int seed) {
        // The pixels are written straight into the bitmap's buffer through its stride, because a
        // row may be longer than w * 4 bytes.
        auto bmp = tav::Bitmap::make(w, h);
        // The seed shifts the phase of three sine waves set 2 radians apart, so each seed gets its
        // own tint. The values stay between 20 and 220, and so fit a byte.
        const double hue = seed * 0.9;
        const int r0 = static_cast<int>(120 + 100 * std::sin(hue)), g0 = static_cast<int>(120 + 100 * std::sin(hue + 2)),
                  b0 = static_cast<int>(120 + 100 * std::sin(hue + 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Runs from 0 in the top left corner to just under 1 in the bottom right, giving
                // the diagonal blend.
                const double t = (x + y) / double(w + h);
                const double dx = x - w * 0.65, dy = y - h * 0.4;
                // The radius follows the picture's diagonal: for 640 x 360 it is the root of
                // 539200 / 40 = 13480, about 116 pixels, around a centre 65% across and 40% down.
                const bool disc = dx * dx + dy * dy < (w * w + h * h) / 40.0;
                // Blends towards a fixed dark blue. Both ends lie within 0 to 255, so the channels
                // can be shifted into the pixel below without masking.
                int r = static_cast<int>(r0 * (1 - t) + 30 * t), g = static_cast<int>(g0 * (1 - t) + 40 * t),
                    b = static_cast<int>(b0 * (1 - t) + 60 * t);
                if (disc) r = 250, g = 230, b = 170;
                *reinterpret_cast<std::uint32_t*>(&bmp->data[static_cast<std::size_t>(y * bmp->stride + x * 4)]) =
                    0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
            }
        auto path = tav::fs::FileSystem::current()->path(tav::fs::Dir::Caches, name);
        // The path is tested before it is dereferenced. A failure here returns from writePhoto
        // only; the calling test goes on.
        ASSERT_TRUE(path && tav::writePng(*bmp, *path));
    }

    Json storyOf(const Sample& s) const {
        Json j = story(s.id, s.ageDays);
        j["title"] = s.title;
        j["site"] = s.site;
        if (s.w) {
            j["image_width"] = s.w, j["image_height"] = s.h;
        } else {
            j.erase("image_url");
        }
        if (s.logo) j["image_is_logo"] = 1;
        return j;
    }

    // Fills a template from a story as the home screen's card list does.
    BoxTemplateRef cardFor(const std::string& cls, const std::string& sub, const Sample& s, bool first) {
        // A photo counts only when both sides are at least 100 pixels and it is not a logo. So 400
        // x 600 passes, 90 x 90 does not, and the 800 x 450 logo does not either.
        const bool noImage = !s.w || s.w < 100 || s.h < 100 || s.logo;
        std::string subclass = sub;
        // The list's first grid card is promoted to the big one, except in the compact and
        // text-only lists or when it has no photo to fill the space.
        if (first && cls == "grid" && sub != "compact grid" && sub != "textonly" && !noImage) subclass = "big";
        auto t = getTemplates(cls, subclass, noImage);
        if (noImage) {
            // Not every template has room for the placeholder: "big" and "textonly" switch it off,
            // so the flag is set only where the template allows it.
            if (t->is(bt::enableTextOnlyPlaceholder)) t->set(bt::useTextOnlyPlaceholder, true);
            // Passing noImage to getTemplates does not settle this flag for the caller. It is
            // cleared here, and drawList relies on it to skip loading a photo.
            t->set(bt::useImage, false);
        }
        t->set(bt::id, s.id);
        t->set(bt::title, s.title);
        t->set(bt::site, s.site);
        t->set(bt::summary, "Officials said the decision followed weeks of talks, and more details are due on "
                            "Monday when the full report is published.");
        // Ages are in days and the record wants seconds: 0.2 days is 17280 seconds before now.
        t->set(bt::createtime, nowSeconds() - s.ageDays * 86400);
        t->set(bt::useHorizLine, false);
        if (subclass == "compact grid") {
            t->set(bt::useNewsSource, true);
            t->set(bt::newsSource, s.site + " + 2 more");
            // One size smaller than the template's own; a record without the field would get 12 -
            // 1 = 11.
            t->set(bt::timeFontSize, t->number(bt::timeFontSize, 12) - 1);
        } else {
            t->set(bt::useTopic, true);
            t->set(bt::topic, "world economy");
        }
        return rendered(t);
    }

    // Draws the list of records from the top of the screen, lines of
    // `perLine` cards, over the layout's background grey.
    void drawList(const std::vector<BoxTemplateRef>& list, int perLine, double grey) {
        auto bg = tav::Rect::create(screen.get(), 0, 0, W(), H());
        bg->setFill(grey, grey, grey);
        double y = 0;
        int place = 0;
        for (auto& t : list) {
            // Cards share a line, so their x depends on their place in it. Full-width rows skip
            // this step.
            if (t->is(bt::variableXPosition)) {
                ++place;
                const double cw = *t->get(bt::cardWidth);
                t->set(bt::positionOnScreen, place);
                // The place counts from 1, with a 10 point gap before each card. Two cards of 145
                // on a 320 wide phone land at 10 and 165, and the second ends at 310, leaving the
                // same gap on the right.
                t->set(bt::cardX, 10 * place + cw * (place - 1));
            }
            auto box = put(t, false, y);
            // Headers, dividers and arrows carry no story id, and cards without a photo have the
            // flag off, so neither asks for a picture.
            if (t->get(bt::id) && t->is(bt::useImage)) {
                EXPECT_EQ(box->loadImage(t->get(bt::id), "fade"), true);
            }
            // The list moves down after a full-width row or after the last card of a line. Cards
            // before that keep the same y, so a full-width row may follow cards only once their
            // line is complete.
            if (!t->is(bt::variableXPosition) || place == perLine) {
                y += *t->get(bt::rowHeight);
                place = 0;
            }
        }
    }

    // Ends a sheet: it lets the animations finish, captures the stage, and then clears the screen.
    // The clearing must come after the capture, and it lets one test save several sheets in turn.
    void save(const std::string& name) {
        rt->step(3000);  // every fade has ended
        rt->tweens().step();
        const std::string path = pngPath(name);
        ASSERT_TRUE(tav::Capture::toPng(rt->stage(), path, {}, tav::CaptureUnits::Points));
        // The file size is only rough evidence that something was drawn; nothing here compares
        // pixels.
        EXPECT_GT(std::filesystem::file_size(path), 5000u);
        screen->removeAll();
        events.clear();
    }

    // Goes into the file names, so that the run for one device does not overwrite the pictures of
    // the other.
    std::string device() const { return GetParam() == "iphone5" ? "phone" : "tablet"; }

    // Item boxes drawn into cells of a sheet, each scaled to `scale`.
    void sheet(const std::vector<BoxTemplateRef>& items, double scale, int columns, const std::string& name) {
        auto bg = tav::Rect::create(screen.get(), 0, 0, W(), H());
        bg->setFill(0.35, 0.35, 0.35);
        // Each cell is a whole screen shrunk. At 0.32 a 320 x 568 phone gives cells of 102.4 x
        // 181.76, and three of them with two gaps of 4 take 315.2 of the 320 points.
        const double cellW = W() * scale, cellH = H() * scale;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto box = newsbox::create(items[i], recorder(true));
            // A record that cannot be drawn gives no box. The sheet is then abandoned before it is
            // saved, and the message tells which item failed.
            ASSERT_TRUE(box) << i;
            auto cell = tav::Group::create(screen.get());
            cell->setPosition(static_cast<double>(i % columns) * (cellW + 4), static_cast<double>(i / columns) * (cellH + 4));
            cell->setScale(scale, scale);
            // Sized in unscaled points, because the cell's scale applies to its children. It goes
            // in before the box so that it lies behind it.
            auto white = tav::Rect::create(cell.get(), 0, 0, W(), *items[i]->get(bt::rowHeight));
            white->setFill(items[i]->number(bt::rowBackgroundColor, 1), items[i]->number(bt::rowBackgroundColor, 1),
                           items[i]->number(bt::rowBackgroundColor, 1));
            cell->insert(box);
        }
        save(name);
    }
};

TEST_P(NewsBoxGalleryTest, ListsInEveryLayout) {
    // Raised once per story, so the thumbnail and the full picture of a story have the same
    // colours, and different stories can be told apart.
    int seed = 0;
    for (const auto& s : kSamples)
        if (s.w) {
            writePhoto(s.id + "-thumbnail.png", s.w, s.h, ++seed);
            writePhoto(s.id + ".png", s.w, s.h, seed);
        }

    for (const std::string layout : {"smart", "smart compact", "magazine", "small card", "textonly"}) {
        SCOPED_TRACE(layout);
        // The tab matters for "smart": on tab 1 it gives the class "smart", which has no row
        // record of its own.
        const auto dt = newsbox::getDeviceTemplate(layout, 2);
        std::vector<BoxTemplateRef> list;
        if (layout == "smart") {
            // The Home summary: a section header, the big card, rows, the
            // "more" arrow and a divider, then the tail of the list.
            auto header = rendered(getTemplates("special", "topic"));
            header->set(bt::target, "world economy");
            header->set(bt::truncatedTarget, "world economy");
            list.push_back(header);
            bool first = true;
            for (const auto& s : kSamples) {
                auto t = cardFor("grid", "grid", s, first);
                t->set(bt::useTimestamp, false);
                if (first) t->set(bt::textLines, 3);
                list.push_back(t);
                first = false;
                // The header and three cards make four entries. The arrow and divider then take
                // the list to six, and as it only grows, this branch runs once.
                if (list.size() == 4) {
                    auto arrow = rendered(getTemplates("special", "downarrow"), 5);
                    arrow->set(bt::groupCount, 1);
                    list.push_back(arrow);
                    list.push_back(rendered(getTemplates("special", "divider")));
                }
            }
            list.push_back(rendered(getTemplates("special", "add topics")));
            list.push_back(rendered(getTemplates("special", "bottom trophy")));
        } else {
            bool first = true;
            for (const auto& s : kSamples) {
                // Both optionals are filled for the layouts that reach this branch; an unknown
                // layout name would leave the subclass empty.
                list.push_back(cardFor(*dt.cls, *dt.subclass, s, first));
                first = false;
                if (layout == "magazine") list.push_back(rendered(getTemplates("special", "divider")));
            }
        }
        // Entry 2 is a story in each of these lists: the second one in "smart", after the header,
        // and in "magazine", where a divider comes between; the third one elsewhere.
        list[list.size() > 2 ? 2 : 0]->set(bt::markedAsTapped, true);  // one read item
        drawList(list, dt.perLine, newsbox::getBackgroundColor(dt.cls));
        std::string file = layout;
        // Only the file name loses its spaces: "smart compact" becomes
        // newsbox-phone-smart-compact.png.
        std::replace(file.begin(), file.end(), ' ', '-');
        save("newsbox-" + device() + "-" + file + ".png");
    }
}

TEST_P(NewsBoxGalleryTest, PagesTipsRowsAndAlerts) {
    // The globals are set ahead of the first getTemplates call, since a record is computed from
    // the state at the time it is made.
    G.IS_RETINA_DEVICE = true;
    G.STATUS_BAR_OFFSET = 20;
    // Onboarding pages, the two "You're done!" pages.
    std::vector<BoxTemplateRef> pages;
    for (const char* sub : {"screen1", "screen2", "screen3"}) pages.push_back(rendered(getTemplates("embark", sub)));
    pages.push_back(rendered(getTemplates("fullscreen", "trophy")));
    pages.push_back(rendered(getTemplates("fullscreen", "trophy animate")));
    sheet(pages, 0.32, 3, "newsbox-" + device() + "-pages.png");

    // Tips of each colour and theme.
    std::vector<BoxTemplateRef> tips;
    struct Tip {
        const char* sub;
        const char* theme;
        const char* icon;
        const char* text;
    };
    const Tip tipCases[] = {
        {"intro", "dark", "home", "Your Home screen shows a summary of your news at a glance."},
        {"instruction", "instruction", "home", "Tip: You can change layouts by tapping the grid icon at the top right."},
        {"home", "light", "access-time", "Below are 9 articles that will take less than a minute to browse."}};
    for (const auto& c : tipCases) {
        auto t = rendered(getTemplates("overlay", c.sub));
        t->set(bt::theme, c.theme);
        t->set(bt::icon, c.icon);
        t->set(bt::overlayText, c.text);
        t->set(bt::offset, 1);
        // Only the "home" tip is given the second button, so the sheet shows tips with one button
        // and with two.
        if (std::string(c.sub) == "home") {
            t->set(bt::useSecondButton, true);
            t->set(bt::secondButtonText, "   DON'T SHOW AGAIN   ");
        }
        tips.push_back(t);
    }
    // The special rows, stacked as one list.
    auto drawRows = [&](std::vector<BoxTemplateRef> rows) {
        // Unlike drawList, this paints each row's own background as a band behind it and leaves 4
        // points between rows, where the grey shows through. It places no cards side by side and
        // loads no photos.
        auto bg = tav::Rect::create(screen.get(), 0, 0, W(), H());
        bg->setFill(0.898, 0.898, 0.898);
        double y = 0;
        for (auto& t : rows) {
            auto band = tav::Rect::create(screen.get(), 0, y, W(), *t->get(bt::rowHeight));
            const double grey = t->number(bt::rowBackgroundColor, 1);
            band->setFill(grey, grey, grey);
            put(t, false, y);
            y += *t->get(bt::rowHeight) + 4;
        }
    };
    drawRows(tips);
    save("newsbox-" + device() + "-tips.png");

    // Each special and check-box row with the fields its screen fills.
    struct RowCase {
        const char* cls;
        const char* sub;
        Json fields;
    };
    // The order matters: the first 11 entries are the special rows and the rest the check-box
    // rows, and the two sheets are cut from the list at that index. A new special row has to move
    // the cut as well.
    const RowCase rowCases[] = {
        {"special", "topic", {{"target", "Science & Technology"}, {"truncatedTarget", "science & technology"}}},
        {"special", "downarrow", Json::object()},
        {"special", "divider", Json::object()},
        {"special", "plain text", {{"textString", "Topics you might like"}}},
        {"special", "buttonbox", {{"buttonText", "HOW DOES THIS WORK?"}}},
        {"special", "icon", {{"iconName", "verified"}}},
        {"special", "large button", {{"largeButtonText", "I'M DONE"}}},
        {"special", "add topics", Json::object()},
        {"special", "goto bookmarks", Json::object()},
        {"special", "goto history", Json::object()},
        {"special", "bottom trophy", Json::object()},
        {"checkboxes", "title", {{"headline", "Pick your topics"}}},
        {"checkboxes", "subtitle",
         {{"headline", "Follow a few topics to start. Tap a topic to follow it; tap again to stop."}}},
        {"checkboxes", "text squarebox",
         {{"headline", "Science"}, {"checkboxTopic", "Science"}, {"squareBoxTarget", "Science"}}},
        {"checkboxes", "text squarebox",
         {{"headline", "World News"}, {"checkboxTopic", "World News"}, {"squareBoxTarget", "World News"}}},
    };
    std::vector<BoxTemplateRef> rows;
    for (const auto& c : rowCases) {
        auto t = rendered(getTemplates(c.cls, c.sub));
        // The fields are merged over the catalogue's record, so those not named keep the
        // template's values, and an empty object changes nothing.
        t->json().update(c.fields);
        rows.push_back(t);
    }
    statusAnswer = true;  // the first is followed
    drawRows({rows.begin(), rows.begin() + 11});
    save("newsbox-" + device() + "-special-rows.png");
    drawRows({rows.begin() + 11, rows.end()});
    save("newsbox-" + device() + "-checkbox-rows.png");

    // Every full-page alert.
    G.DEVICE_TYPE = "ios";
    std::vector<BoxTemplateRef> alerts;
    for (const char* sub :
         {"location timeout android", "no location android", "no location with button", "location unsupported",
          "location not enabled", "location not enabled with button", "no recommended with button",
          "pending with button", "download failed", "download empty error", "kg empty error", "kg error"})
        alerts.push_back(rendered(getTemplates("special", sub)));
    // The twelve alerts are split into two sheets of six, each three across and two down.
    sheet({alerts.begin(), alerts.begin() + 6}, 0.32, 3, "newsbox-" + device() + "-alerts-1.png");
    sheet({alerts.begin() + 6, alerts.end()}, 0.32, 3, "newsbox-" + device() + "-alerts-2.png");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, NewsBoxGalleryTest, ::testing::Values("iphone5", "ipad-air"));

} // namespace
} // namespace tavrin::test
