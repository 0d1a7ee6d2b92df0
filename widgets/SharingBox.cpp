/*
 * Turns a story into a record and sends it out through native popups, the clipboard or a browser
 * address, either from the two direct entry points or from a panel of rows. In the panel a row tap
 * goes through choose and a one-shot timer to act, which picks the channel function by comparing
 * the row's label text. The labels in populateSharing and act therefore have to stay identical.
 * Panels share one weak pointer to the newest of them; callback, record and the chosen flag belong
 * to each panel. The owner has to call populateSharing before show, which measures the rows, and
 * setSharingInfo before a chosen row acts.
 */
#include "widgets/SharingBox.h"

#include "widgets/WidgetKit.h"

#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/CacheFiles.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Records.h"
#include "core/Reports.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"

#include "platform/display/Stage.h"
#include "platform/fs/FileSystem.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/native/TextField.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"

#include <cmath>

namespace tavrin::sharingbox {

using tav::anim::Easing;
using tav::anim::Prop;

namespace {

// Slide and fade time in ms for show and hide when the caller gives none or one that is not
// finite.
constexpr double kDefaultTime = 350;
// The wait in choose between a row tap and its callback; a tap on the dimmer skips it.
constexpr double kChoiceDelay = 375;

// Needs no reset between tests (resetAppState, in the core, cannot reach a
// widget anyway): the pointer is weak, so it lets go when its panel is
// removed, at the latest with the stage, and the next panel replaces it.
struct State {
    std::weak_ptr<SharingPanel> current;
};
State& state() {
    static State s;
    return s;
}

// Can be null, so callers test it before they open anything.
tav::native::Native* native() { return tav::native::Native::current(); }

bool isIos() { return G.DEVICE_TYPE == "ios"; }
// A tablet held in landscape gives false here, so it keeps the rows that populateSharing drops on
// a phone.
bool phoneInLandscape() { return tavrinutils::isLandscapeOrientation() && !G.DEVICE_IS_TABLET; }
// Just this one exact setting turns the app's name off; any other value leaves it in the texts.
bool mentionApp() { return G.NO_PREPEND_APP_NAME != "don't allow prepend"; }
std::string appAddress() { return settings::get(settings::kAppWebAddress); }

// A value that is not a string counts as absent: an id stored as the number 42 gives nothing,
// while "42" is returned. An empty string is still a value.
std::optional<std::string> text(const Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The activity, the social hit (where the channel has one) and the event.
void logShare(const Json& record, const std::optional<std::string>& hitName, const std::string& eventAction) {
    timelineLogEvent(std::string("share"), text(record, "id"), record);
    // A record without an address still sends its hit, with an empty one.
    if (hitName) analyticsSocial(*hitName, text(record, "url").value_or(""), "share");
    analyticsEvent("Social", eventAction, text(record, "site"));
}

void showMessage(const std::string& message) { displaySnackboxAlert("", nullptr, message, 2.5); }

// A cached image of the story, named by its id (only an all-digit id names a file).
std::optional<std::string> cachedImageName(const Json& record, const std::string& suffix, bool mustExist) {
    const auto id = text(record, "id");
    // The id becomes part of a file name, hence the digit check before it is used. A record
    // without image_url has no cached image to look for. Id "1234" with suffix "-thumbnail.png"
    // gives "1234-thumbnail.png".
    if (!text(record, "image_url") || !id || !isValidStoryId(*id)) return std::nullopt;
    const std::string name = *id + suffix;
    // With mustExist, a missing file system counts as a missing file; without it the name is
    // returned unchecked.
    if (mustExist) {
        auto* fs = tav::fs::FileSystem::current();
        if (!fs || !fs->exists(tav::fs::Dir::Caches, name)) return std::nullopt;
    }
    return name;
}

Json fileRef(const std::string& name) {
    return {{"baseDir", tav::fs::dirName(tav::fs::Dir::Caches)}, {"filename", name}};
}

// The iOS share sheet's items: the cached image or its thumbnail, the text, the address.
Json shareSheetItems(const Json& record) {
    Json items = Json::array();
    auto image = cachedImageName(record, ".png", true);
    // The thumbnail is looked for only when the full image is not in the cache; with neither, the
    // sheet gets no image item at all.
    if (!image) image = cachedImageName(record, "-thumbnail.png", true);
    if (image) items.push_back({{"type", "image"}, {"value", fileRef(*image)}});
    std::string t = text(record, "title").value_or("");
    if (mentionApp()) t += " (via " + appAddress() + ")";
    items.push_back({{"type", "string"}, {"value", t}});
    // Both callers, moreChoices and iosShare, turn away a record without an address first, so the
    // empty fallback is not what they send.
    items.push_back({{"type", "url"}, {"value", text(record, "url").value_or("")}});
    return items;
}

// The popup's answer is not passed back, so callers cannot make their logging depend on it.
void openSheet(const Json& items) {
    if (auto* n = native()) n->popups().show("activity", {{"items", items}});
}

// The scheme, in any case, is http or https.
bool isWebAddress(const std::string& url) {
    const std::string scheme = tav::native::UrlOpener::schemeOf(url);
    return scheme == "http" || scheme == "https";
}

// Opens a web address: on iOS in Chrome when it can, else the system
// browser. Only http and https addresses are opened.
bool openInBrowser(const std::string& url) {
    if (!isWebAddress(url)) {
        analyticsError("sharing link not a web address", false);
        return false;
    }
    const std::string scheme = tav::native::UrlOpener::schemeOf(url);
    auto* n = native();
    if (!n) return false;
    if (isIos()) {
        const std::string chrome = scheme == "https" ? "googlechromes" + url.substr(5) : "googlechrome" + url.substr(4);
        // A refused Chrome address is no failure; the unchanged one then goes to the system
        // browser.
        if (n->urls().open(chrome)) return true;
    }
    return n->urls().open(url);
}

// `service` is the identifier handed to the popup, `name` the wording used in the logs; the two
// differ for Twitter and Facebook.
void postingSheet(const Json& record, const std::string& service, const std::string& name) {
    const std::string title = text(record, "title").value_or("");
    Json options = {{"service", service},
                    {"message", service == "twitter" && mentionApp() ? "via @TavrinApp: " + title : title},
                    {"url", Json::array({text(record, "url").value_or("")})}};
    // Unlike the share sheet, this names the image without looking for the file on disk.
    if (auto image = cachedImageName(record, ".png", false)) options["image"] = fileRef(*image);
    tavrinutils::setProcessCacheOnExit(false);
    auto* n = native();
    if (!n) return;
    // The share is logged as soon as the sheet opens. A user who then cancels adds a "Canceled
    // share" event; the share already logged stays.
    const bool opened = n->popups().show("social", options, [](const tav::native::PopupEvent& e) {
        if (e.action == "cancelled") analyticsEvent("Social", "Canceled share");
    });
    if (opened) logShare(record, name, name + " share");
}

void shareByMail(const Json& record) {
    const std::string title = text(record, "title").value_or("");
    std::string body = title + ": " + text(record, "url").value_or("");
    if (mentionApp()) body += "\n\nShared via Tavrin News: " + appAddress() + "\n\n";
    tavrinutils::setProcessCacheOnExit(false);
    auto* n = native();
    if (!n) return;
    const bool opened = n->popups().show("mail", {{"subject", title}, {"body", body}, {"isBodyHtml", false}},
                                         [](const tav::native::PopupEvent&) {
                                             // Focus is dropped twice: right after the popup is
                                             // asked for, and again when it reports back.
                                             tav::native::TextField::setKeyboardFocus(nullptr);
                                         });
    tav::native::TextField::setKeyboardFocus(nullptr);
    // No hit name, so mail sends the activity and the event but no social hit; SMS does the same.
    if (opened) logShare(record, std::nullopt, "Email share");
}

void shareBySms(const Json& record) {
    const std::string url = text(record, "url").value_or("");
    const std::string body = mentionApp() ? "via " + appAddress() + ": " + url : url;
    tavrinutils::setProcessCacheOnExit(false);
    auto* n = native();
    // No native layer and a refused popup end the same way, in the message and the analytics error
    // below.
    if (n && n->popups().show("sms", {{"body", body}})) {
        logShare(record, std::nullopt, "SMS share");
        return;
    }
    showMessage("Problem when sharing via SMS");
    analyticsError("sms sharing error", false);
}

// A record without an address is reported to analytics only; the user sees a message just when a
// copy was tried.
void copyLink(const Json& record) {
    const auto url = text(record, "url");
    if (!url) {
        analyticsError("copy link nil url", false);
        return;
    }
    auto* n = native();
    if (n && n->clipboard().copy("url", *url)) {
        analyticsEvent("Social", "Copied link");
        showMessage("Copied link");
        return;
    }
    // Only a copy the clipboard took is reported as done.
    analyticsError("copy link failed", false);
    showMessage("Unable to copy link");
}

void sharePage(const Json& record) {
    const auto url = text(record, "url");
    if (!url) {
        analyticsError("google plus share nil url", false);
        return;
    }
    // Encoded so that an & or ? inside the story's address stays part of the url parameter instead
    // of starting something new in the share address.
    const std::string address = settings::get(settings::kShareHost) + "/share?url=" + tav::text::percentEncode(*url);
    tavrinutils::setProcessCacheOnExit(false);
    // Everything after this depends on the browser having opened: a refused address leaves neither
    // a log entry nor a `shares` row.
    if (!openInBrowser(address)) return;
    logShare(record, std::string("Google+"), "Google+ share");
    // Stores the story's own address, not the encoded share page address.
    bookmarkSharedLikedSQL(std::string("shares"), record, *url);
}

void moreChoices(const Json& record) {
    // Both fields are required here, and a record lacking either is dropped without a report.
    if (!text(record, "url") || !text(record, "title")) return;
    const Json items = shareSheetItems(record);
    tavrinutils::setProcessCacheOnExit(false);
    // Logged before opening because openSheet returns no result to wait for.
    logShare(record, std::string("iOS sharing sheet"), "iOS share");
    openSheet(items);
}

void openLink(const Json& record) {
    const auto url = text(record, "url");
    // A missing or very short address is dropped silently; a longer one with another scheme is
    // reported below.
    if (!url || url->size() < 5) return;
    // openInBrowser makes the same check, but doing it here returns before the cache flag is
    // cleared and the event is sent.
    if (!isWebAddress(*url)) {
        analyticsError("sharing link not a web address", false);
        return;
    }
    tavrinutils::setProcessCacheOnExit(false);
    openInBrowser(*url);
    analyticsEvent("User", "open link in browser");
}

void reportAProblem(const Json& record) {
    tavrinutils::setProcessCacheOnExit(false);
    // Stays empty when there is no screen manager; the report is still made.
    std::string screen;
    if (auto* sm = tav::screens::ScreenManager::current()) screen = sm->currentScreen();
    tavrinutils::reportProblem(screen, text(record, "id"));
}

// The checks of the direct shares, in order; false after the first failure.
bool directShareArgs(const Json& record, const std::optional<std::string>& sourceLabel, const Json& cluster,
                     const std::string& platform) {
    const std::string p = "sharing module " + platform;
    if (!record.is_object() || !sourceLabel) {
        analyticsError(p + " invalid params", false);
        return false;
    }
    if (!cluster.is_object()) {
        analyticsError(p + " invalid param", false);
        return false;
    }
    // The contains test has to come first: reading a missing key from a const JSON object with []
    // is undefined. An id of any type but null passes, a number included.
    if (!cluster.contains("id") || cluster["id"].is_null()) {
        analyticsError(p + " nil id", false);
        return false;
    }
    if (!text(record, "url")) {
        analyticsError(p + " invalid target", false);
        return false;
    }
    return true;
}

} // namespace

// --- the record to share ---------------------------------------------------------

std::optional<Json> extractArticleFromCluster(const Json& cluster) {
    const char* error = "sharing extract module invalid params";
    if (!cluster.is_object()) {
        analyticsError(error, false);
        return std::nullopt;
    }
    auto arts = cluster.find("articles");
    if (arts == cluster.end() || !arts->is_array() || arts->empty()) {
        analyticsError(error, false);
        return std::nullopt;
    }
    const Json& articles = *arts;
    std::size_t pick = 0;
    auto nb = cluster.find("nbArticles");
    // Absent, not a number or exactly 1 skips the search and keeps the first article.
    if (nb != cluster.end() && nb->is_number() && nb->get<double>() != 1) {
        // The count is brought into 0 to 1e9 before the cast, since converting a negative or huge
        // double to size_t is undefined. A count of 5 with 3 articles searches 3; a count of -4
        // searches none and keeps the first.
        const double n = std::max(0.0, nb->get<double>());
        const std::size_t limit = std::min(articles.size(), static_cast<std::size_t>(std::min(n, 1e9)));
        const auto title = text(cluster, "title");
        const auto site = text(cluster, "site");
        for (std::size_t i = 0; i < limit; ++i) {
            // Title and site must both be present in the story and equal in the article; a story
            // lacking either one falls back to the first article.
            if (title && site && text(articles[i], "title") == title && text(articles[i], "site") == site) {
                pick = i;
                break;
            }
        }
    }
    // Starts from the whole story, so fields such as id, site and image_url stay the story's own.
    Json copy = cluster;
    const Json& article = articles[pick];
    if (auto url = text(article, "url")) copy["url"] = *url;
    else copy.erase("url");
    copy["title"] = globalTextLint(text(article, "title"), "Article");
    return copy;
}

// `sourceLabel` is only tested for being present; its text goes nowhere from here.
void androidShare(const Json& record, const std::optional<std::string>& sourceLabel, const Json& cluster) {
    if (!directShareArgs(record, sourceLabel, cluster, "android")) return;
    tavrinutils::setProcessCacheOnExit(false);
    auto* n = native();
    if (!n) return;
    const std::string title = text(record, "title").value_or("");
    const bool opened = n->popups().show(
        "androidShare", {{"message", title}, {"url", text(record, "url").value_or("")}, {"title", title}});
    // Logged after the popup has opened, the reverse of iosShare, because here the result is
    // known.
    if (opened) logShare(record, std::string("Android share"), "Android share");
}

void iosShare(const Json& record, const std::optional<std::string>& sourceLabel, const Json& cluster) {
    if (!directShareArgs(record, sourceLabel, cluster, "ios")) return;
    const Json items = shareSheetItems(record);
    tavrinutils::setProcessCacheOnExit(false);
    logShare(record, std::string("iOS direct share"), "iOS direct share");
    openSheet(items);
}

// --- the panel ------------------------------------------------------------------------

SharingPanelPtr create(Callback callback) {
    auto* stage = tav::Stage::current();
    auto panel = std::make_shared<SharingPanel>();
    SharingPanel& p = *panel;
    p.callback_ = std::move(callback);
    // Without a stage the panel takes 320 x 480, so it can still be built.
    p.w_ = stage ? stage->contentWidth() : 320;
    p.h_ = stage ? stage->contentHeight() : 480;
    // Created before the sheet, so the sheet lies above it.
    p.dimmer_ = tav::Rect::create(panel.get(), 0, 0, p.w_, p.h_);
    p.dimmer_->setFill(0, 0, 0);
    p.dimmer_->setAlpha(0);
    // The listener is held by the dimmer, which the panel owns; a strong pointer in it would keep
    // the panel alive for good.
    std::weak_ptr<SharingPanel> weak = panel;
    // While it shows, the dimmer keeps every touch from what lies below.
    p.dimmer_->addTouchListener([](const tav::TouchEvent&) { return true; });
    p.dimmer_->addTapListener([weak](const tav::TouchEvent& e) {
        // Goes straight to the callback: no timer, and act is not run.
        if (auto self = weak.lock()) self->choose(e, kCancel, true);
        return true;
    });
    p.sheet_ = tav::Group::create(panel.get());
    // The sheet waits just below the bottom edge until show moves it up.
    p.sheet_->setY(p.h_);
    // As tall as the screen, so white still reaches the bottom edge however far the sheet has
    // risen.
    auto white = tav::Rect::create(p.sheet_.get(), 0, 0, p.w_, p.h_);
    white->setFill(1, 1, 1);
    state().current = panel;
    analyticsEvent("User", "display ios sharing menu");
    return panel;
}

SharingPanelPtr currentPanel() {
    auto p = state().current.lock();
    // A removed panel that someone still holds counts as gone too.
    return p && !p->removed() ? p : nullptr;
}

// The pointer leads into rows_, so a later addRow can invalidate it; take it after
// populateSharing.
const SharingPanel::Row* SharingPanel::row(const std::string& label) const {
    for (const auto& r : rows_)
        if (r.label == label) return &r;
    return nullptr;
}

// With a height of 480 and 8 rows: 480 - 44 * 8 - 10 = 118. Before populateSharing has run there
// are no rows and the sheet would rise by only 10.
double SharingPanel::shownTop() const { return h_ - kRowPitch * static_cast<double>(rows_.size()) - 10; }

void SharingPanel::populateSharing() {
    // A second call would add every row again below Cancel.
    if (populated_) return;
    populated_ = true;
    auto* n = native();
    auto can = [n](const std::string& name, const std::string& service = "") {
        return n && n->popups().canShow(name, service);
    };
    // `wide` leaves out rows on a phone in landscape, where height is short. With every iOS
    // channel on offer there are 10 rows upright and 5 in landscape; elsewhere, with SMS, 5 and 3.
    // The calls below run in the order of the rows on the sheet.
    const bool ios = isIos(), wide = !phoneInLandscape();
    if (ios && can("mail")) addRow("Share in email", "art/icons/ic_mail_dark_.png");
    if (ios && can("social", "facebook")) addRow("Share on Facebook", "art/icons/ic_social_facebook_dark_.png");
    if (ios && can("social", "twitter")) addRow("Share on Twitter", "art/icons/ic_social_twitter_dark_.png");
    if (ios && can("social", "sinaWeibo") && wide) addRow("Share on Sina Weibo", "art/icons/ic_share_dark_.png");
    if (ios && can("social", "tencentWeibo") && wide) addRow("Share on Tencent Weibo", "art/icons/ic_share_dark_.png");
    if (ios && wide) addRow("Share on Google+", "art/icons/ic_social_google_plus.png");
    // Covers every device type other than "ios".
    if (!ios) addRow("Open in browser", "art/icons/ic_web_dark_.png");
    if (!ios) addRow("Report a problem", "art/icons/ic_polymer_source.png");
    if (can("sms") && wide) addRow("Share through SMS", "art/icons/ic_textsms_dark_.png");
    if (wide) addRow("Copy link", "art/icons/ic_link_black_.png");
    if (ios && can("activity")) addRow("More sharing choices...", "art/icons/ic_share_dark_.png");
    addRow(kCancel, "art/icons/ic_cancel_dark_.png");
}

void SharingPanel::addRow(const std::string& label, const std::string& icon) {
    Row r;
    r.label = label;
    // Counts the rows already stored, so the third row starts at 88; the push_back at the end
    // makes room for the next.
    r.top = kRowPitch * static_cast<double>(rows_.size());
    r.tapArea = buttonsquarebox::create(0, r.top, w_, 40, label, std::string("disable white"));
    // If no tap area could be made, the row still shows its icon and text but does not answer
    // taps.
    if (r.tapArea) {
        sheet_->insert(r.tapArea);
        std::weak_ptr<SharingPanel> weak = std::static_pointer_cast<SharingPanel>(ptr());
        std::weak_ptr<buttonsquarebox::ButtonSquareBox> area = r.tapArea;
        const double centre = w_ / 2;
        r.tapArea->addTapListener([weak, area, label, centre](const tav::TouchEvent& e) {
            auto self = weak.lock();
            // Once something was chosen, later taps are swallowed without a ripple.
            if (!self || self->chosen_) return true;
            // The ripple starts under the finger.
            if (auto a = area.lock()) a->blink(e.x - centre);
            self->choose(e, label, false);
            return true;
        });
    }
    const double size = label == "Copy link" ? 23.5 : 47;
    r.icon = tav::Image::create(sheet_.get(), tav::fs::Dir::Resources, icon, size, size);
    if (r.icon) {
        r.icon->setAnchor(0.5, 0.5);
        r.icon->setPosition(28, r.top + 20);
        r.icon->setAlpha(0.55);
    }
    r.text = tav::Text::create(sheet_.get(), label, 66, r.top + 12,
                               label == kCancel ? G.HEADLINE_FONT_MEDIUM : G.HEADLINE_FONT,
                               fontSizeAdjustForDevice(15.5));
    r.text->setFill(0, 0, 0);
    r.text->setAlpha(0.7);
    rows_.push_back(r);
}

void SharingPanel::choose(const tav::TouchEvent& e, const std::string& label, bool atOnce) {
    if (chosen_ || removed()) return;
    // Set before the callback runs, so a callback that leads back here cannot choose a second
    // time.
    chosen_ = true;
    if (atOnce) {
        if (callback_) callback_(e, label);
        return;
    }
    auto* loop = tav::Loop::current();
    if (!loop) return;
    std::weak_ptr<SharingPanel> weak = std::static_pointer_cast<SharingPanel>(ptr());
    std::weak_ptr<const tav::Bindable> owner = std::static_pointer_cast<const tav::Bindable>(ptr());
    // The timer outlives the tap that e refers to, so it carries its own copy.
    const tav::TouchEvent event = e;
    loop->setTimer(
        kChoiceDelay,
        [weak, event, label] {
            auto self = weak.lock();
            if (!self) return;
            // The callback goes first and may still call setSharingInfo, as act reads the record
            // afterwards. Hiding the panel in the callback does not stop the action; the panel has
            // to be gone for that.
            if (self->callback_) self->callback_(event, label);
            self->act(label);
        },
        1, owner);
}

// A label that matches no channel does nothing.
void SharingPanel::act(const std::string& label) {
    if (label == kCancel) return;
    if (!record_) {
        analyticsError("sharing panel without a record", false);
        return;
    }
    // A copy, so that a change of the panel's record during the action cannot alter what is being
    // shared.
    const Json record = *record_;
    if (label == "Share on Twitter") postingSheet(record, "twitter", "Twitter");
    else if (label == "Share on Facebook") postingSheet(record, "facebook", "Facebook");
    else if (label == "Share on Sina Weibo") postingSheet(record, "sinaWeibo", "sinaWeibo");
    else if (label == "Share on Tencent Weibo") postingSheet(record, "tencentWeibo", "tencentWeibo");
    else if (label == "Share on Google+") sharePage(record);
    else if (label == "Copy link") copyLink(record);
    else if (label == "Share in email") shareByMail(record);
    else if (label == "Share through SMS") shareBySms(record);
    else if (label == "More sharing choices...") moreChoices(record);
    else if (label == "Open in browser") openLink(record);
    else if (label == "Report a problem") reportAProblem(record);
}

void SharingPanel::setSharingInfo(const Json& record) {
    if (record.is_object()) record_ = record;
    else record_.reset();
}

bool SharingPanel::show(std::optional<double> time) {
    // hide sets shown_ as well, so a show after it ends here.
    if (shown_ || removed()) return true;
    shown_ = true;
    // Absent, NaN or infinite gives 350 ms; a negative time becomes 0.
    const double t = time && std::isfinite(*time) ? std::max(0.0, *time) : kDefaultTime;
    // Raised above whatever was added to the panel since create.
    sheet_->toFront();
    kit::to(sheet_, {{Prop::Y, shownTop()}}, t, 0, Easing::InOutQuad);
    kit::to(dimmer_, {{Prop::Alpha, 0.25}}, t);
    return true;
}

void SharingPanel::hide(std::optional<double> time) {
    if (removed()) return;
    shown_ = true;  // never shown again
    hidden_ = true;
    const double t = time && std::isfinite(*time) ? std::max(0.0, *time) : kDefaultTime;
    kit::to(sheet_, {{Prop::Y, h_}}, t, 0, Easing::InOutQuad);
    // On a second hide the dimmer may already be gone; the sheet's slide has been started again by
    // then.
    if (!dimmer_ || dimmer_->removed()) return;
    kit::to(dimmer_, {{Prop::Alpha, 0}}, t);
    auto* loop = tav::Loop::current();
    if (!loop) return;
    std::weak_ptr<tav::Rect> dim = dimmer_;
    // Taken off 10 ms before its fade would end, at 340 for the default 350, and at once for times
    // up to 10. From then on touches reach the screen again. The panel and its sheet are not
    // removed here.
    loop->setTimer(std::max(0.0, t - 10), [dim] {
        if (auto d = dim.lock(); d && !d->removed()) d->removeSelf();
    });
}

} // namespace tavrin::sharingbox
