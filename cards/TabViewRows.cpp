// Rows and the picture pipeline of the tab view: records become rows, rows
// become boxes when the list draws them, and missing pictures are fetched
// through the view's own download queue into the caches directory.

#include "cards/TabView.h"

#include "cards/NewsBoxTemplates.h"

#include "core/Records.h"
#include "core/AppServices.h"
#include "core/DeviceFacts.h"
#include "core/Device.h"
#include "core/DeviceFacts.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "widgets/WidgetKit.h"

#include "platform/analytics/Analytics.h"
#include "platform/display/Bitmap.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"
#include "platform/text/Url.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

namespace tavrin::tabview {

using tav::anim::Prop;
using tav::fs::Dir;

namespace {

std::string thumbnailFile(const std::string& id) { return id + "-thumbnail.png"; }
std::string fullSizeFile(const std::string& id) { return id + ".png"; }

// Priority of a record's list picture and of its full-size picture.
double downloadPriority(int i, bool current, int base) {
    // Lower numbers are fetched sooner. With base 10 the current tab gives its first record 10,
    // the next two 11, those up to the seventh 12 and the rest 13, ahead of the 20 and 30 of other
    // tabs.
    if (!current) return i <= 7 ? 20 : 30;
    return base + (i == 1 ? 0 : i <= 3 ? 1 : i <= 7 ? 2 : 3);
}
double precachePriority(int i, bool current) {
    // These start above 30, the highest list priority with base 10. The first seven records of
    // another tab (115) come before the current tab's eighth (120).
    if (!current) return i <= 7 ? 115 : 125;
    return i == 1 ? 101 : i <= 3 ? 105 : i <= 7 ? 110 : 120;
}

// A picture download replaces its cache file only with bytes that decode.
bool decodesAsPicture(const std::string& bytes) {
    return tav::ImageCache::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != nullptr;
}

constexpr int kLoadsPerFrame = 1;

double nowLoop() { return tav::Loop::current() ? tav::Loop::current()->now() : 0; }

} // namespace

// --- addresses ----------------------------------------------------------------

bool isWebAddress(const std::string& url) {
    // A web scheme is not enough: an address whose host is empty is refused as well.
    const auto parts = tav::text::splitUrl(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && parts->hasAuthority &&
           !parts->host.empty();
}

std::string encodeImageAddress(const std::string& url) {
    // "%" is kept so that an address already encoded is not encoded twice: "a b%20c" becomes
    // "a%20b%20c".
    static const std::string kKept = "-._~:/?#[]@!$&'()*+,;=%";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        // isalnum depends on the locale, so bytes from 0x80 up are excluded by hand. The UTF-8
        // bytes C3 A9 become "%C3%A9".
        if (std::isalnum(c) && c < 0x80) out += static_cast<char>(c);
        else if (kKept.find(static_cast<char>(c)) != std::string::npos) out += static_cast<char>(c);
        else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string changeImageWidthURL(const std::string& url, std::optional<double> width, const std::string&,
                                bool lowQuality) {
    const DeviceFacts info = deviceFacts();
    // The smallest width asked for: 394 on phones, and on tablets one card's share of the screen
    // in whichever orientation gives more. A screen of 1536 x 2048 with two cards a line gives 768
    // and 1024, so 1024.
    double def = 394;
    if (G.DEVICE_IS_TABLET) {
        const double k = std::max(1, newsbox::getDeviceTemplate("card").perLine);
        def = std::max(std::floor(info.pixelWidth / k), std::floor(info.pixelHeight / k));
    }
    double w = def;
    // A smaller or absent width becomes def; one beyond both screen sides is cut to the longer
    // side. On a 1080 x 1920 phone 300 becomes 394, 1500 stays and 4000 becomes 1920.
    if (width && std::isfinite(*width) && *width >= def) {
        w = (*width > info.pixelWidth && *width > info.pixelHeight) ? std::max(info.pixelWidth, info.pixelHeight)
                                                                    : *width;
    }
    if (url.find("?width=") == std::string::npos) return url;
    // The match takes in the "&" after the digits, which the replacement puts back: on a phone
    // with no width given, "?width=800&h=1" becomes "?width=394&h=1" and then gets its quality.
    static const std::regex kWidth(R"(\?width=[0-9]+&)");
    std::string out = std::regex_replace(url, kWidth, "?width=" + tav::text::formatNumber(w) + "&");
    if (G.DEVICE_IS_TABLET) out += "&quality=60";
    else out += lowQuality ? "&quality=30" : "&quality=50";
    return out;
}

// --- rows -------------------------------------------------------------------------

int TabView::rowOf(int t, int i) const {
    const Tab* tb = tab(t);
    const int k = tb ? std::max(1, tb->itemsPerLine) : 1;
    // Rounds up: with three a line, records 1 to 3 are in row 1 and record 4 is in row 2, as (4 +
    // 2) / 3. An unknown tab counts as one a line.
    return (i + k - 1) / k;
}

// Rows count from 1 here and from 0 in the list. r >= 1 is tested before the cast, as row 0 would
// wrap to a huge index.
bool TabView::rowDrawn(int t, int r) const {
    const Tab* tb = tab(t);
    return tb && tb->list && !tb->list->removed() && r >= 1 &&
           tb->list->isRowDrawn(static_cast<std::size_t>(r - 1));
}

void TabView::writeDrawingFields(const BoxTemplateRef& rec, int r) {
    rec->set(bt::headline, rec->get(bt::title).value_or("Article"));
    rec->set(bt::timestamp, rec->get(bt::createtime).value_or(0));
    rec->set(bt::colorString, rec->get(bt::image_main_color).value_or("0.8,0.8,0.8"));
    rec->set(bt::rowNum, r);
    if (rec->is(bt::variableXPosition)) {
        const double pos = rec->number(bt::positionOnScreen, 1);
        // Margins count for the cards up to and including this one, widths only for the cards
        // before it: margin 10, width 100 and position 2 give 20 + 100 = 120.
        rec->set(bt::cardX, rec->number(bt::cardXMargin, 0) * pos + rec->number(bt::cardWidth, 0) * (pos - 1));
    }
}

BoxPtr TabView::newBox(const BoxTemplateRef& rec, bool fadedOnce) {
    // The one place boxes are made.
    return makeBox(rec, router(), fadedOnce);
}

// Fills the row of a tab without records: a spinner while the status is "placeholder", otherwise
// the status string itself is the message shown.
void TabView::drawPage(int t, tav::Group* row, double) {
    Tab& tb = *tab(t);
    if (tb.status == "placeholder") {
        tav::ui::SpinnerOptions so;
        tb.spinner = tav::ui::Spinner::create(row, W_ / 2, 60, so);
        return;
    }
    const double top = tb.errorIcon ? 120 : 60;
    auto text = tav::Text::create(row, tb.status, 0, top, G.HEADLINE_FONT, fontSizeAdjustForDevice(15), W_, 0,
                                  tav::TextAlign::Center);
    text->setFill(0, 0, 0, G.MAIN_SUBTEXT_ALPHA);
    if (tb.errorIcon) kit::centredImage(row, "art/icons/ic_error_red_.png", 96, 96, W_ / 2, 60, 0.375);
}

// Makes the boxes of row r, counted from 1, and starts what depends on them: the read check, the
// tap listener, the slide-in and the picture load.
void TabView::renderRow(int t, tav::Group* row, int r, double, double) {
    Tab* tb = tab(t);
    if (!tb || !row) return;
    if (tb->records.empty()) {
        drawPage(t, row, 0);
        return;
    }
    // Held rows stay empty until insertRows, reload or a reloading populateData lifts the hold.
    if (tb->holdRows) return;
    const int k = std::max(1, tb->itemsPerLine);
    // The last row may be short: row 2 of five records at three a line takes records 4 and 5.
    const int last = std::min(r * k, static_cast<int>(tb->records.size()));
    for (int i = (r - 1) * k + 1; i <= last; ++i) {
        const BoxTemplateRef rec = tb->records[static_cast<std::size_t>(i - 1)];
        if (!rec) continue;
        if (tb->markAsRead && !rec->is(bt::alreadyRead) && rec->is(bt::enableSaveItemAsRead)) armDrawCheck(i, t, r);
        writeDrawingFields(rec, r);
        BoxPtr box = newBox(rec, tb->fadedOnce.count(i) > 0);
        if (!box) continue;
        row->insert(box);
        box->index = i;
        // The box holds this listener. A strong reference to the box in it would be a cycle, and
        // one to the view would keep the view alive through its boxes.
        std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());
        std::weak_ptr<Box> weakBox = box;
        box->addTapListener([weak, weakBox](const tav::TouchEvent& e) {
            auto self = weak.lock();
            auto b = weakBox.lock();
            return self && b && self->onItemTap(b, e);
        });
        // The latest box takes the entry, so after a row is drawn again loadPicture and
        // pictureDone reach the new box.
        tb->boxes[i] = box;
        if (animateRows_ && rec->is(bt::animateDown)) {
            // The box slides, not the row: the list owns its rows' places.
            box->setY(-17);
            box->setAlpha(0);
            kit::to(box, {{Prop::Y, 0}}, 185);
            kit::to(box, {{Prop::Alpha, 1}}, 255);
        }
        if (rec->is(bt::useTextOnlyPlaceholder)) tb->fadedOnce.insert(i);
        if (rec->has(bt::image_url) && rec->has(bt::imageX) && rec->has(bt::imageY) && rec->is(bt::useImage) &&
            rec->has(bt::id) && !box->isImageLoaded()) {
            const double delay = !delayedPictures_ ? 1 : (G.IS_RETINA_DEVICE ? 60 : 140);
            // Only numbers are passed on: loadPicture looks the row and box up again, as either
            // may be gone or replaced when the timer fires.
            after(delay, [this, i, t, r] { loadPicture(i, t, r, 0); });
        }
    }
}

void TabView::populateData(std::optional<double> tabNumber, const std::optional<BoxTemplateList>& records,
                           bool reloadNow, bool immediate, std::optional<double> itemsPerLine) {
    const int t = tabArg(tabNumber);
    if (!t || !records) return;
    Tab& tb = *tab(t);
    tb.records = *records;
    if (itemsPerLine && std::isfinite(*itemsPerLine) && *itemsPerLine >= 1)
        tb.itemsPerLine = static_cast<int>(*itemsPerLine);
    // Comes before the reload so that downloadStatus is set by the time loadPicture reads it.
    if (!opts_.forceNoImages) queuePictures(t, 10);
    if (reloadNow && tb.list) {
        const bool was = delayedPictures_;
        // renderRow reads this switch when it arms a picture load, so the change holds for rows
        // drawn inside reloadData and is then put back.
        if (immediate) delayedPictures_ = false;
        tb.holdRows = false;
        tb.list->reloadData();
        delayedPictures_ = was;
    }
}

void TabView::insertRows(std::optional<double> tabNumber, const std::optional<BoxTemplateList>& records, bool clear,
                         bool immediate, std::optional<double> grey, bool rerender,
                         std::optional<double> itemsPerLine) {
    const int t = tabArg(tabNumber);
    // Written as !(x >= 1) so that NaN is refused too. The records serve only for row heights
    // here; renderRow draws from tb.records, which populateData sets.
    if (!t || !records || !grey || !std::isfinite(*grey) || !itemsPerLine || !(*itemsPerLine >= 1)) return;
    Tab& tb = *tab(t);
    if (!tb.list) return;
    const bool was = delayedPictures_;
    if (immediate) delayedPictures_ = false;
    tb.itemsPerLine = static_cast<int>(*itemsPerLine);
    tb.holdRows = false;
    if (clear) {
        tb.list->deleteAllRows();
        tb.fadedOnce.clear();
        tb.boxes.clear();
        tb.list->scrollToY(tb.appHeaderOffset, 0);
        // awardTracking measures the gap below the rows with this total, so it has to match the
        // list: insertions add to it and deleteRow subtracts.
        tb.totalRowHeight = 0;
    }
    const int k = tb.itemsPerLine;
    int place = 0;
    for (const auto& rec : *records) {
        // Runs from 1 to k over and over, and only place 1 makes a row, with that card's height.
        // Five records at two a line have places 1, 2, 1, 2, 1 and make three rows.
        place = place % k + 1;
        const auto h = rec ? rec->get(bt::rowHeight) : std::nullopt;
        if (!h) break;  // the rows made so far stay; the switch below is restored all the same
        if (place == 1) {
            tb.list->insertRow({*h, tav::Color{1, 1, 1, 0}, tav::Color::none()});
            tb.totalRowHeight += *h;
        }
    }
    tb.requiresRerender = rerender;
    tb.status = "normal";
    tb.pageGrey = *grey;
    tb.error.reset();
    delayedPictures_ = was;
}

std::optional<bool> TabView::reload(std::optional<double> tabNumber) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb) return std::nullopt;
    tb->holdRows = false;
    if (tb->list) tb->list->reloadData();
    return true;
}

void TabView::deleteRow(std::optional<double> tabNumber, std::optional<double> rowNumber, bool slide) {
    const int t = tabArg(tabNumber);
    if (!t || !rowNumber || !std::isfinite(*rowNumber) || *rowNumber < 1) return;
    Tab& tb = *tab(t);
    if (!tb.list) return;
    const int r = static_cast<int>(*rowNumber);
    const auto index = static_cast<std::size_t>(r - 1);
    // Read before the row goes, because the total needs it afterwards. No height means no such
    // row, and nothing is changed.
    const auto h = tb.list->rowHeight(index);
    if (!h) return;
    tb.totalRowHeight -= *h;
    tb.list->deleteRow(index, slide ? 250 : 0);
    // The row's records go too, so rows, records and box indexes stay in step.
    const int k = std::max(1, tb.itemsPerLine);
    // At two a line with five records, row 2 has first 3 and count 2, and row 3 has first 5 and
    // count 1. A row without records, such as a message page, has count 0.
    const int first = (r - 1) * k + 1;
    const int count = std::max(0, std::min(k, static_cast<int>(tb.records.size()) - first + 1));
    if (count == 0) return;
    tb.records.erase(tb.records.begin() + (first - 1), tb.records.begin() + (first - 1 + count));
    std::map<int, BoxPtr> boxes;
    // Boxes before the row keep their number and later ones move down by count: when records 3 and
    // 4 go, box 5 becomes 3. A box of the deleted row gets index 0, which means none, and is left
    // out of the map.
    for (auto& [i, b] : tb.boxes) {
        if (i < first) boxes[i] = b;
        else if (i >= first + count) {
            if (b) b->index = i - count;
            boxes[i - count] = b;
        } else if (b) b->index = 0;
    }
    tb.boxes = std::move(boxes);
    // These are record numbers too; left unshifted, they would be taken for other records and
    // decide their fades wrongly.
    std::set<int> faded;
    for (int i : tb.fadedOnce)
        if (i < first) faded.insert(i);
        else if (i >= first + count) faded.insert(i - count);
    tb.fadedOnce = std::move(faded);
}

void TabView::markAsTapped(std::optional<double> tabNumber, const std::optional<std::string>& id) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !id) return;
    for (std::size_t i = 0; i < tb->records.size(); ++i) {
        const auto& rec = tb->records[i];
        if (!rec || rec->get(bt::id) != *id) continue;
        auto it = tb->boxes.find(static_cast<int>(i + 1));
        // A record with this id but no live box is passed over; the first one with a box is marked
        // and ends the search.
        if (it == tb->boxes.end() || !it->second || it->second->removed()) continue;
        it->second->markAsRead();
        return;
    }
}

// --- pictures ------------------------------------------------------------------------

void TabView::loadPicture(int i, int t, int r, int attempt) {
    Tab* tb = tab(t);
    if (!tb || !rowDrawn(t, r)) return;
    auto it = tb->boxes.find(i);
    if (it == tb->boxes.end() || !it->second || it->second->removed()) return;
    BoxPtr box = it->second;
    if (attempt == 0 && touchEndedOnce_) {
        const double now = nowLoop();
        // A touchEnd_ older than touchStart_ means the finger is still down. Early in such a
        // touch, or after a flick of over 300 in under 200, the load waits 500 ms. It returns with
        // attempt 1, which skips this test, so the touch delays it only once.
        const bool going = touchEnd_ < touchStart_;
        const bool flick = touchDistance_ > 300 && touchEnd_ - touchStart_ < 200;
        if (now - touchStart_ < 300 && (going || flick)) {
            after(500, [this, i, t, r] { loadPicture(i, t, r, 1); });
            return;
        }
    }
    const BoxTemplateRef rec = box->record;
    const std::string id = rec->get(bt::id).value_or("");
    if (!isValidStoryId(id)) return;  // no cache file for such an id
    // Decoding is the dear part of a picture: one per frame keeps a row of
    // cards (or a whole screen after a jump) from stalling a frame.
    const double now = nowLoop();
    if (now == lastLoadAt_ && loadsThisFrame_ >= kLoadsPerFrame) {
        // At least 1, so that waiting for a frame does not bring the touch test back.
        after(tav::Loop::kFrameMs, [this, i, t, r, attempt] { loadPicture(i, t, r, std::max(attempt, 1)); });
        return;
    }
    // The comma puts both assignments under the if: a new clock value starts a new frame with its
    // count at zero.
    if (now != lastLoadAt_) lastLoadAt_ = now, loadsThisFrame_ = 0;
    ++loadsThisFrame_;
    const std::string status = rec->get(bt::downloadStatus).value_or("");
    std::string mode = "fade";
    if (tb->fadedOnce.count(i) || noFade_ || status == "cached") mode = "no fade";
    const auto answer = box->loadImage(id, mode);
    // The answer has three values. An empty one matches neither true nor false, so a file that
    // does not decode is not queued from here.
    if (answer == true) {
        tb->fadedOnce.insert(i);
        return;
    }
    if (answer == false) {
        report(std::nullopt, "missing image", i);
        if (!queue_ || undecodable(id)) return;
        // Priority 3 goes ahead of the 10 and up that populateData asks for. The new status is not
        // in this list, so drawing the row again does not queue the picture a second time.
        if (status == "no image" || status == "downloading" || status == "queued") {
            queue_->insert("download", id, 3);
            rec->set(bt::downloadStatus, "fast queued");
        } else if (status == "cached") {
            queue_->insert("download", id, 4);
            rec->set(bt::downloadStatus, "cached but downloading");
        }
        return;
    }
}

bool TabView::undecodable(const std::string& id) const {
    auto it = undecodableReplies_.find(id);
    return it != undecodableReplies_.end() && it->second >= 2;
}

void TabView::queuePictures(int t, int base) {
    Tab* tb = tab(t);
    if (!tb || !queue_) return;
    const bool current = t == current_;
    std::vector<std::pair<std::string, double>> precache;
    const BoxTemplateList records = tb->records;  // a dispatch may change the tab's list
    for (std::size_t n = 0; n < records.size(); ++n) {
        const auto& rec = records[n];
        if (!rec) continue;
        const int i = static_cast<int>(n + 1);
        if (rec->is(bt::useTextOnlyPlaceholder)) {
            rec->set(bt::downloadStatus, "no image");
            continue;
        }
        const auto id = rec->get(bt::id);
        const auto url = rec->get(bt::image_url);
        if (!url || !rec->has(bt::image_height) || !rec->has(bt::image_width) || !id || !rec->has(bt::cropW) ||
            !isValidStoryId(*id) || !isWebAddress(*url) || undecodable(*id)) {
            rec->set(bt::downloadStatus, "no image");
            continue;
        }
        // Only the full-size file counts as cached here. A record that has just its thumbnail goes
        // on, and startDownload then finds that file and starts nothing.
        if (file_exists(fullSizeFile(*id), Dir::Caches)) {
            rec->set(bt::downloadStatus, "cached");
        } else if (queue_->allowImmediateDownload()) {
            rec->set(bt::downloadStatus, "downloading");
            // pictureDone finds the record by finalUrl, so it is written only when a request
            // really went out.
            if (auto a = startDownload(rec, "download")) rec->set(bt::finalUrl, *a);
        } else {
            rec->set(bt::downloadStatus, "queued");
            queue_->insert("download", *id, downloadPriority(i, current, base));
        }
        if (!rec->is(bt::useFullSizeImageFile) && G.BATTERY_SAVER_ENABLED != "enabled")
            precache.emplace_back(*id, precachePriority(i, current));
    }
    // Full-size pictures wait behind every list picture of the tab.
    for (const auto& [id, priority] : precache)
        if (!file_exists(fullSizeFile(id), Dir::Caches)) queue_->insert("precache large", id, priority);
}

// Shows cached pictures in the drawn rows without a reload. Where that cannot be done, because the
// box is gone or the picture does not load, requiresRerender is set; a failed load also ends the
// loop.
void TabView::putCachedPictures(int t) {
    Tab* tb = tab(t);
    if (!tb || !tb->list) return;
    for (std::size_t n = 0; n < tb->records.size(); ++n) {
        const auto& rec = tb->records[n];
        const int i = static_cast<int>(n + 1);
        if (!rec || !rowDrawn(t, rowOf(t, i))) continue;
        if (rec->get(bt::downloadStatus) != "cached") continue;
        auto it = tb->boxes.find(i);
        if (it == tb->boxes.end() || !it->second || it->second->removed()) {
            tb->requiresRerender = true;
            continue;
        }
        if (it->second->isImageLoaded()) continue;
        it->second->loadImage(rec->get(bt::id).value_or(""), "no fade");
        if (!it->second->isImageLoaded()) {
            tb->requiresRerender = true;
            return;
        }
    }
}

// Starts the download of `id` for the records that carry it in the current tab, and looks through
// the other tabs only when the current one has none.
void TabView::passDownloadCallback(const std::optional<std::string>& action, const std::optional<std::string>& id) {
    if (!action || !id) return;
    bool started = false;
    auto run = [&](Tab& tb) {
        const BoxTemplateList records = tb.records;
        bool any = false;
        for (const auto& rec : records) {
            if (!rec || rec->get(bt::id) != *id) continue;
            any = true;
            auto a = startDownload(rec, *action);
            // Only a list picture sets finalUrl. A precache request ends without pictureDone, and
            // its address would displace the one pictureDone looks for.
            if (a && *action == "download") rec->set(bt::finalUrl, *a);
            started = started || a.has_value();
        }
        return any;
    };
    bool found = false;
    if (Tab* cur = tab(current_)) found = run(*cur);
    if (!found)
        for (int t = 1; t <= n_; ++t)
            if (t != current_) found = run(*tab(t)) || found;
    // startDownload polls the queue itself when it starts nothing. Here it was never called, so
    // the poll has to be made in its place.
    if (!found && queue_) queue_->pollQueue();
}

std::optional<std::string> TabView::startDownload(const BoxTemplateRef& rec, const std::string& action) {
    const auto id = rec->get(bt::id);
    const auto url = rec->get(bt::image_url);
    auto* http = tav::net::Http::current();
    if (!id || !url || action.empty() || !isValidStoryId(*id) || !isWebAddress(*url) || !http) {
        // Both exits without a request poll the queue, while a started request is counted by
        // increment until its completion calls decrement.
        if (queue_) queue_->pollQueue();
        return std::nullopt;
    }
    const std::string address = encodeImageAddress(*url);
    const bool full = rec->is(bt::useFullSizeImageFile) || action == "precache large";
    const std::string file = full ? fullSizeFile(*id) : thumbnailFile(*id);
    if (file_exists(file, Dir::Caches)) {
        if (queue_) queue_->pollQueue();
        return std::nullopt;
    }
    // A full-size picture is asked for at its own width, or at cropW when it has none; a thumbnail
    // at cropW and low quality. "no crop" goes to a parameter that changeImageWidthURL does not
    // read.
    const std::string requested =
        full ? changeImageWidthURL(address, rec->get(bt::image_width) ? rec->get(bt::image_width) : rec->get(bt::cropW),
                                   "no crop")
             : changeImageWidthURL(address, rec->get(bt::cropW), "no crop", true);
    tav::net::RequestParams params;
    params.timeoutSeconds = G.IMAGE_CDN_REQUEST_TIMEOUT;
    params.responseFile = tav::net::ResponseFile{file, Dir::Caches};
    params.accept = decodesAsPicture;
    params.owner = std::static_pointer_cast<const tav::Bindable>(ptr());
    std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());
    // A precached picture is only stored: its completion lowers the queue's count and touches no
    // record or box.
    const bool quiet = action == "precache large";
    http->request(requested, "GET", [weak, quiet](const tav::net::Completion& c) {
        auto self = weak.lock();
        if (!self) return;
        if (quiet) {
            if (self->queue_) self->queue_->decrement();
            return;
        }
        self->pictureDone(c);
    }, std::move(params));
    if (queue_) queue_->increment();
    downloadStart_[*id] = nowLoop();
    return requested;
}

void TabView::fetchDirect(const BoxTemplateRef& rec, const std::string& direct) {
    auto* http = tav::net::Http::current();
    const auto id = rec->get(bt::id);
    if (!http || !id) return;
    // origUrl lets pictureDone match the direct reply and, with the "proxy bypass" status, keeps a
    // failed direct fetch from being tried again.
    rec->set(bt::origUrl, direct);
    rec->set(bt::downloadStatus, "proxy bypass");
    tav::net::RequestParams params;
    params.timeoutSeconds = G.IMAGE_CDN_REQUEST_TIMEOUT;
    params.responseFile = tav::net::ResponseFile{fullSizeFile(*id), Dir::Caches};
    params.accept = decodesAsPicture;
    params.owner = std::static_pointer_cast<const tav::Bindable>(ptr());
    std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());
    http->request(direct, "GET", [weak](const tav::net::Completion& c) {
        if (auto self = weak.lock()) self->pictureDone(c);
    }, std::move(params));
    if (queue_) queue_->increment();
}

namespace {

// The direct address inside an image-proxy address: the text between the
// first "&url=" and the last "&key=" after it, percent-decoded.
std::optional<std::string> directAddress(const std::string& url) {
    const auto a = url.find("&url=");
    if (a == std::string::npos) return std::nullopt;
    const auto b = url.rfind("&key=");
    // The 5 is the length of "&url=". The key must start beyond it, so an empty address gives
    // nothing, while "&url=a%2Fb&key=x" gives "a/b".
    if (b == std::string::npos || b <= a + 5) return std::nullopt;
    return tav::text::percentDecode(url.substr(a + 5, b - a - 5));
}

// "123-thumbnail.png" gives "123", "a12b3" gives "12", and a name without digits gives an empty
// string.
std::string firstDigits(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
        else if (!out.empty()) break;
    }
    return out;
}

} // namespace

void TabView::pictureDone(const tav::net::Completion& c) {
    // Comes before the early returns, since a request that ends here was counted by increment and
    // must be taken off even when it failed.
    if (queue_) queue_->decrement();
    const bool failed = c.isError || c.status != 200 || !c.fileWritten;
    if (!c.isError && c.status == 200 && !c.fileWritten) {
        // A picture that does not decode is fetched again once in a run, then left.
        const std::string id = firstDigits(c.responseFile);
        // Once an id reaches two, undecodable keeps queuePictures and loadPicture from asking for
        // it again.
        if (!id.empty()) ++undecodableReplies_[id];
    }
    if (failed) {
        analyticsError(c.status ? "image download error " + std::to_string(c.status) : "image download error", false);
        if (c.url.empty()) return;
        for (auto& tb : tabs_)
            for (const auto& rec : BoxTemplateList(tb.records)) {
                if (!rec) continue;
                const auto fin = rec->get(bt::finalUrl);
                if (fin != c.url && rec->get(bt::origUrl) != c.url) continue;
                // The direct address is tried only for a record that has a proxy address and has
                // not yet had a direct fetch.
                if (!fin || rec->has(bt::origUrl) || !rec->has(bt::id) ||
                    rec->get(bt::downloadStatus) == "proxy bypass")
                    continue;
                const auto direct = directAddress(*fin);
                if (!direct || direct->empty() || !isWebAddress(*direct)) continue;
                // The first record that qualifies gets the fetch and the search ends, so one
                // failed reply leads to at most one new request.
                fetchDirect(rec, encodeImageAddress(*direct));
                return;
            }
        return;
    }
    if (c.responseFile.empty()) {
        analyticsError("image download nil filename", false);
        return;
    }
    for (int t = 1; t <= n_; ++t) {
        Tab& tb = *tab(t);
        std::vector<int> matches;
        for (std::size_t n = 0; n < tb.records.size(); ++n) {
            const auto& rec = tb.records[n];
            if (rec && (rec->get(bt::finalUrl) == c.url || rec->get(bt::origUrl) == c.url))
                matches.push_back(static_cast<int>(n + 1));
        }
        // No record of this tab carries the address, as when another tab's record started the
        // request for the same id. The digits of the file name then find the record.
        if (matches.empty()) {
            const std::string digits = firstDigits(c.responseFile);
            for (std::size_t n = 0; n < tb.records.size() && !digits.empty(); ++n)
                if (tb.records[n] && tb.records[n]->get(bt::id) == digits) matches.push_back(static_cast<int>(n + 1));
        }
        for (int i : matches) {
            auto it = tb.boxes.find(i);
            if (it == tb.boxes.end() || !it->second || it->second->removed()) continue;
            BoxPtr box = it->second;
            const auto row = box->getRowNumber();
            if (!row) continue;
            const BoxTemplateRef rec = tb.records[static_cast<std::size_t>(i - 1)];
            // Set even when the row is not drawn, so that loadPicture later shows the picture
            // without a fade.
            rec->set(bt::downloadStatus, "cached");
            const std::string id = rec->get(bt::id).value_or("");
            if (rowDrawn(t, static_cast<int>(*row))) {
                std::optional<bool> shown;
                if (tb.fadedOnce.count(i)) shown = box->loadImage(id, "no fade");
                else {
                    shown = box->loadImage(id, "fade");
                    tb.fadedOnce.insert(i);
                }
                if (shown == true) box->toFront();
            }
            auto start = downloadStart_.find(id);
            // The entry is erased at the first match, so several boxes with one id report a single
            // timing.
            if (start != downloadStart_.end()) {
                if (auto* a = tav::analytics::Analytics::current())
                    a->timing(nowLoop() - start->second, "Network", "Image download",
                              c.responseFile.find("thumbnail") != std::string::npos ? "thumbnail" : "full-size");
                downloadStart_.erase(start);
            }
        }
    }
}

} // namespace tavrin::tabview
