// scene1's data side: requests, cache files, the reply handler, merging,
// read and tapped marks, alert pages and the disabled-profile flow.

#include "screens/home/Scene1.h"

#include "cards/NewsBoxTemplates.h"
#include "core/Accounts.h"
#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/JsonDownload.h"
#include "core/Main.h"
#include "core/MessageBar.h"
#include "core/Metrics.h"
#include "core/Preferences.h"
#include "core/Prompts.h"
#include "core/Records.h"
#include "core/StoredWords.h"
#include "core/Topics.h"

#include "platform/native/Native.h"
#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <cmath>
#include <cstdio>

namespace tavrin {

using tav::fs::Dir;
using tav::text::formatNumber;
using tav::text::percentEncode;

namespace home {

namespace {

// A guest counts as unnamed even when USER_NAME holds text. The hot, local and topic requests add
// "&mobileid=" only when this is true.
bool namedUser() { return !isGuest() && !G.USER_NAME.empty(); }

// Only these two spellings match. In any other casing the text is treated as a single topic's
// name.
bool allTopics(const std::string& topic) { return topic == "All Topics" || topic == "all topics"; }

// NaN, the infinities and -999 all mean there is no usable position; buildFeedRequestUrl then
// gives no local address.
bool validCoordinate(double v) { return std::isfinite(v) && v != -999; }

// The Hot News kind's base address and page size.
std::pair<std::string, double> hotNews() {
    // "Hottest News" and "Top + Trending News" share one address and differ only in page size. A
    // kind that matches none of the three names gets plain top news.
    const std::string& kind = G.PULL_DOWN_HOT_NEWS_PREF;
    if (kind == "Trending News Only") return {G.BACKEND_REQUEST_POPULAR_NEWS_STRING, G.JSON_NUM_TO_REQUEST_TRENDING_ONLY};
    if (kind == "Hottest News") return {G.BACKEND_REQUEST_TOP_POPULAR_NEWS_STRING, G.JSON_NUM_TO_REQUEST_HOTTEST};
    if (kind == "Top + Trending News") return {G.BACKEND_REQUEST_TOP_POPULAR_NEWS_STRING, G.JSON_NUM_TO_REQUEST_HOT_NEWS};
    return {G.BACKEND_REQUEST_TOP_NEWS_STRING, G.JSON_NUM_TO_REQUEST_HOT_NEWS};
}

// tabOfFileName must recognise whatever is returned here. "toppopularnews" passes because it
// contains "popularnews".
std::string hotNewsStem() {
    const std::string& kind = G.PULL_DOWN_HOT_NEWS_PREF;
    if (kind == "Trending News Only") return "popularnews";
    if (kind == "Top + Trending News" || kind == "Hottest News") return "toppopularnews";
    return "topnews";
}

// "&stop=" N, or "&start=" S "&stop=" S+N for an older page.
std::string page(bool older, double start, double n) {
    if (!older) return "&stop=" + formatNumber(n);
    return "&start=" + formatNumber(start) + "&stop=" + formatNumber(start + n);
}

} // namespace

// Names the file that a request writes and that a later cache read or fallback opens, so both
// sides must come through here. For tabs 2 to 4 the newest page lives in Documents under a fixed
// name, while an older page goes to Caches with its cursor: tab 4 with cursor 1700000000 gives
// "localnews-1700000000.json". Topic pages always go to Caches. An empty result means the tab has
// nothing to load in this state, and feedRequestController then stops without a message.
std::optional<FeedFile> feedFileFor(int tab, const std::string& mode, const std::string& cursor) {
    const bool older = mode == "append";
    auto file = [&](const std::string& stem) -> FeedFile {
        if (older) return {stem + "-" + cursor + ".json", Dir::Caches};
        return {stem + ".json", Dir::Documents};
    };
    switch (tab) {
    case 1:
        // Home has no older pages; feedReplyListener likewise drops an "append" for tab 1.
        if (older) return std::nullopt;
        return FeedFile{isGuest() ? "guest-summary.json" : main::kLaunchSummaryFile, Dir::Documents};
    case 2:
        if (isGuest()) return std::nullopt;
        return file("user-recommended");
    case 3: return file(hotNewsStem());
    case 4: return file("localnews");
    case 5: {
        // The topic is read at call time, so the name follows whichever topic is selected now.
        const std::string& topic = G.NEWS_VIEW_LAST_TOPIC;
        if (older) return FeedFile{topicPageCacheFileName(topic, cursor), Dir::Caches};
        return FeedFile{topicCacheFileName(topic), Dir::Caches};
    }
    default: return std::nullopt;
    }
}

// Gives no address when the tab lacks what its query needs: a user name for tab 2, both
// coordinates for tab 4, or a known tab number. Unlike a missing file, this is reported to the
// user or passed to the location flow by feedRequestController. The start value matters only for
// "append".
std::optional<std::string> buildFeedRequestUrl(int tab, const std::string& mode, double start,
                                               const std::string& summaryKind) {
    const bool older = mode == "append";
    const std::string id = percentEncode(G.USER_NAME);
    std::string url;
    switch (tab) {
    case 1:
        if (!G.USER_NAME.empty()) url = G.BACKEND_REQUEST_SUMMARY + id;
        else url = G.BACKEND_REQUEST_SUMMARY_GUEST + percentEncode(compileTavrinSubjects(10));
        // Any kind other than "launch" or "resume" is sent as a refresh, an empty one included.
        if (summaryKind == "launch") url += "&type=launch";
        else if (summaryKind == "resume") url += "&type=resume";
        else url += "&type=refresh";
        break;
    case 2: {
        if (G.USER_NAME.empty()) return std::nullopt;
        const double n = G.JSON_NUM_TO_REQUEST_RECOMMENDED;
        url = G.BACKEND_REQUEST_STRING + "/stream?";
        // The address already ends in "?", so the newest page writes "stop=" without the "&" that
        // page() would put first.
        url += older ? page(true, start, n) : "stop=" + formatNumber(n);
        url += "&json=1&mobileid=" + id;
        break;
    }
    case 3: {
        auto [base, n] = hotNews();
        url = base + page(older, start, n);
        if (namedUser()) url += "&mobileid=" + id;
        break;
    }
    case 4: {
        const double lat = G.LAST_RECORDED_TRUNCATED_LAT, lon = G.LAST_RECORDED_TRUNCATED_LON;
        if (!validCoordinate(lat) || !validCoordinate(lon)) return std::nullopt;
        url = G.BACKEND_REQUEST_STRING + "/local_search?lat=" + percentEncode(formatNumber(lat)) +
              "&lon=" + percentEncode(formatNumber(lon)) + "&json=1";
        // Local paging sends an offset alone, with no page size, in place of the start and stop
        // pair the other tabs use.
        if (older) url += "&offset=" + formatNumber(start);
        if (!G.LAST_RECORDED_FORMATTED_LOCATION.empty())
            url += "&locFormatted=" + percentEncode(G.LAST_RECORDED_FORMATTED_LOCATION);
        if (namedUser()) url += "&mobileid=" + id;
        break;
    }
    case 5: {
        const std::string& topic = G.NEWS_VIEW_LAST_TOPIC;
        const double n = G.JSON_NUM_TO_REQUEST_TOPICS;
        // The choice is needed twice, for the address and for queryType, and the two must agree:
        // several subjects go with mainMultiple, one topic with mainSingle.
        const bool all = allTopics(topic);
        if (all) url = G.BACKEND_REQUEST_MULTIPLE_TOPICS + percentEncode(compileTavrinSubjects(15));
        else url = G.BACKEND_REQUEST_TOPIC + percentEncode(topic);
        url += page(older, start, n);
        url += all ? "&queryType=mainMultiple" : "&queryType=mainSingle";
        if (namedUser()) url += "&mobileid=" + id;
        break;
    }
    default: return std::nullopt;
    }
    return url + "&build=" + percentEncode(formatNumber(G.APP_VERSION));
}

// Used when a caller passes no tab. Searching for a part of the name lets older pages with a
// cursor match too. Topic files have no fixed stem, so whatever is left counts as tab 5.
int tabOfFileName(const std::string& name) {
    if (name == "user-summary.json" || name == "guest-summary.json") return 1;
    if (name.find("user-recommended") != std::string::npos) return 2;
    if (name.find("topnews") != std::string::npos || name.find("popularnews") != std::string::npos) return 3;
    if (name.find("localnews") != std::string::npos) return 4;
    return 5;
}

// Sizes are in bytes, not characters. A name of up to 25 bytes is kept whole; a longer one becomes
// at most 22 bytes plus three dots, so the label never exceeds 25.
std::string tabLabelForPlace(const std::string& place) {
    if (place.size() <= 25) return place;
    // A byte of the form 10xxxxxx continues a UTF-8 character, and cutting in front of it would
    // split that character. If "é" fills bytes 21 and 22, byte 22 is 0xA9, so the cut moves back
    // to 21 and the label is 24 bytes long.
    std::size_t cut = 22;
    while (cut > 0 && (static_cast<unsigned char>(place[cut]) & 0xC0) == 0x80) --cut;
    return place.substr(0, cut) + "...";
}

} // namespace home

namespace {

using home::FeedFile;
using home::FeedRequest;

// Anything without a text id gives an empty string, so callers can pass any list item without
// checking its type first.
std::string idOf(const Json& cluster) {
    return cluster.is_object() ? textField(cluster, "id").value_or("") : std::string();
}

// Keeps the first cluster of each id.
Json removeDuplicateClusters(Json list) {
    Json out = Json::array();
    // Clusters without an id share the empty key, so just the first of them is kept. The order of
    // the others is unchanged.
    std::set<std::string> seen;
    for (auto& c : list)
        if (seen.insert(idOf(c)).second) out.push_back(std::move(c));
    return out;
}

std::string twoDecimals(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// feedRequestController ignores any other mode. "new" replaces the list only if the reply differs,
// "force new" replaces it regardless, and "append" adds an older page.
bool isFeedMode(const std::string& mode) { return mode == "new" || mode == "force new" || mode == "append"; }

} // namespace

// --- requests ------------------------------------------------------------------

void Scene1::feedRequestController(const std::string& mode, std::optional<int> tabArg, bool useCache,
                                   const std::string& summaryKind) {
    if (!isFeedMode(mode)) return;
    const int tab = tabArg.value_or(tabs_ ? tabs_->getActiveTab() : 1);
    TabState* st = state(tab);
    if (!st) return;
    std::string cursor;
    double start = 0;
    // An older page needs a last story with a createtime. The whole seconds of that time become
    // the cursor in the cache file's name, so each page gets a file of its own. An empty list or a
    // last item that isn't an object ends the request here.
    if (mode == "append") {
        if (!st->list.is_array() || st->list.empty()) return;
        auto last = st->list.back().is_object() ? numberField(st->list.back(), "createtime") : std::nullopt;
        if (!last) return;
        cursor = formatNumber(std::floor(*last));
        // Positions count from one past what is held: with 20 stories start is 21, and a page size
        // of 20 gives "&start=21&stop=41".
        start = static_cast<double>(st->list.size()) + 1;
    }
    auto file = home::feedFileFor(tab, mode, cursor);
    // A young enough file is handled like a reply, but with no event and no request, so neither
    // the network steps nor the staleness check apply. The limit is in minutes: at 10, a file 599
    // seconds old is used and one of 600 is not.
    if (useCache && file) {
        auto mtime = files::modificationTime(file->dir, file->name);
        if (mtime && nowSeconds() - *mtime < G.JSON_CACHE_MINUTE_LIMIT * 60) {
            feedReplyListener(nullptr, mode, tab, &*file, false);
            return;
        }
    }
    // One newest-page load per tab at a time. The test comes after the cache, so a fresh file can
    // still be shown while a load is running.
    if (mode != "append" && st->loading) return;
    if (!file) return;
    auto url = home::buildFeedRequestUrl(tab, mode, start, summaryKind);
    if (!url) {
        // For tab 4 a missing address means missing coordinates, which localNewsController takes
        // over; its argument keeps "new" apart from the other modes.
        if (tab == 4)
            localNewsController(mode == "new" ? "force new error in request controller" : "error in request controller");
        else if (tabs_)
            tabs_->setError(tab, "Unable to fetch, try again later?", true);
        return;
    }
    // Records the topic and place as they are at sending time, for isStale to compare when the
    // reply arrives. It is shared because both the accept and the completion callbacks hold it.
    auto request = std::make_shared<FeedRequest>();
    request->tab = tab;
    request->mode = mode;
    request->useCache = useCache;
    request->file = *file;
    request->topic = G.NEWS_VIEW_LAST_TOPIC;
    request->lat = G.LAST_RECORDED_TRUNCATED_LAT;
    request->lon = G.LAST_RECORDED_TRUNCATED_LON;
    if (mode == "append") st->appending = true;
    else st->loading = true;
    sendFeedRequest(*url, request);
    if (mode != "append" && isActive(tab) && tabs_) tabs_->startAnimate();
    // feedReplyListener measures from this moment and then clears it. Cache hits return earlier
    // and so set no start of their own.
    st->startMs = nowMs();
}

void Scene1::sendFeedRequest(const std::string& url, const std::shared_ptr<FeedRequest>& request) {
    auto* http = tav::net::Http::current();
    if (!http) return;
    tav::net::RequestParams params;
    params.timeoutSeconds = G.JSON_REQUEST_TIMEOUT;
    params.responseFile = tav::net::ResponseFile{request->file.name, request->file.dir};
    params.owner = token_;
    // A short or non-list reply stays out of the cache file (the stored copy
    // is what a failed load falls back to); the handler still judges it.
    params.accept = [request](const std::string& bytes) {
        // Refused bytes are kept on the request because no file will hold them. feedReplyListener
        // picks them up there, so a short reply still reaches its empty-reply step instead of
        // looking like a connection problem.
        if (bytes.size() >= main::kLaunchSummaryMinBytes && jsonHasShape(bytes, JsonShape::List)) return true;
        request->refused = true;
        request->refusedText = bytes;
        return false;
    };
    std::weak_ptr<const tav::Bindable> alive = token_;
    http->request(url, "GET",
                  [this, alive, request](const tav::net::Completion& c) {
                      // The token must be tested before anything touches this, since the screen
                      // may be gone when the reply comes. Phases before "ended" carry no final
                      // result and are skipped.
                      if (alive.expired() || c.phase != "ended") return;
                      feedReplyListener(&c, request->mode, request->tab, nullptr, false, request.get());
                  },
                  std::move(params));
}

void Scene1::jsonForcePrependItemsToTab1(const tav::net::Completion& event) {
    // The launch request of the core: its file is Home's newest page.
    FeedRequest launch;
    // A local object is enough, as the handler uses the request only during the call. The file
    // name and folder must equal those the download wrote, or the handler won't read the text.
    launch.tab = 1;
    launch.mode = "force new";
    launch.file = {main::kLaunchSummaryFile, Dir::Documents};
    feedReplyListener(&event, "force new", 1, nullptr, false, &launch);
}

// Only topics and local news depend on a choice that can change while a request is in flight. The
// coordinates were copied from the same globals, so exact comparison is right for an unchanged
// place.
bool Scene1::isStale(const FeedRequest& r) const {
    if (r.tab == 5) return r.topic != G.NEWS_VIEW_LAST_TOPIC;
    if (r.tab == 4) return r.lat != G.LAST_RECORDED_TRUNCATED_LAT || r.lon != G.LAST_RECORDED_TRUNCATED_LON;
    return false;
}

// --- the reply handler -----------------------------------------------------------

void Scene1::feedReplyListener(const tav::net::Completion* event, const std::string& mode, std::optional<int> tabArg,
                               const FeedFile* storedFile, bool fromStoredFile, const FeedRequest* request) {
    // The caller's tab wins, then the stored file's name, then the name in the event.
    std::optional<int> tab = tabArg;
    if (!tab && storedFile) tab = home::tabOfFileName(storedFile->name);
    if (!tab && event) tab = home::tabOfFileName(event->responseFile);
    // 1. progress and load flag
    if (tabs_ && (!tab || isActive(tab))) tabs_->stopAnimate();
    // Cleared ahead of every early return below; a flag left set would make feedRequestController
    // refuse all further newest-page loads for this tab.
    if (TabState* st = state(tab.value_or(tabs_ ? tabs_->getActiveTab() : 1))) st->loading = false;

    // A reply for a topic or place the tab no longer shows.
    if (request && isStale(*request)) {
        if (TabState* st = state(request->tab)) st->appending = false;
        // The newest page is asked for again with the current topic or place, and the load flag
        // cleared above lets that request through. An older page is dropped instead, because its
        // cursor came from a list that is no longer shown.
        if (mode != "append") feedRequestController(mode, request->tab, request->useCache);
        return;
    }

    std::string text;
    if (event) {
        // 2. disabled profile
        if (event->status == G.HTTP_CODE_USER_ACCOUNT_EXPIRED && tab == 1 && mode != "append" && isUserLoggedIn() &&
            !G.USER_NAME.empty()) {
            G.APP_IS_BOOTING = false;
            suspendedProfile();
            return;
        }
        // 3. network failure
        if (event->isError || event->status != 200) {
            handleFailure(*event, mode, tab);
            return;
        }
        if (network_) network_->registerSuccess();
        // 4. the text: only from the file this download wrote
        const bool written = request && event->fileWritten && event->responseFile == request->file.name &&
                             event->responseDir == request->file.dir;
        std::optional<std::string> read;
        if (written) read = files::read(request->file.dir, request->file.name);
        else if (request && request->refused) read = request->refusedText;
        if (!read) {
            message("Problem connecting to network");
            analyticsError("json nil error", false);
            return;
        }
        text = std::move(*read);
    } else {
        std::optional<std::string> read;
        if (storedFile) read = files::read(storedFile->dir, storedFile->name);
        if (!read) {
            analyticsError("nil json cache error", false);
            // After a failed forced load there is no further fallback, so the tab itself gets an
            // alert page. For an ordinary cache read a short message is enough, and only if the
            // user is looking at that tab.
            if (fromStoredFile && tab) {
                showTabAlert(*tab, "download failed");
                if (tab == 1 && tabs_) tabs_->disableExtraOverscroll(1);
            } else if (mode != "append" && (!tab || isActive(tab))) {
                message("Problem loading news");
            }
            return;
        }
        text = std::move(*read);
    }
    if (!tab) return;
    TabState* st = state(*tab);
    if (!st) return;

    // 5. empty reply
    if (text.size() < main::kLaunchSummaryMinBytes) {
        if (isActive(tab) && mode != "append") tavrinutils::playSound("error.wav");
        if (mode == "append") {
            // Tab 2 running out of older stories is passed over without a message or an error
            // record.
            if (*tab != 2) {
                message("Older articles unavailable");
                analyticsError("json append truncated error", false);
            }
        } else if (*tab == 2 && isPending() && isActive(tab)) {
            message("Recommendations aren't available yet");
            analyticsEvent("User", "no recommendations available yet");
        } else {
            showTabAlert(*tab, *tab == 5 ? "kg empty error" : "download empty error");
            analyticsError("json new non-empty truncated error", false);
        }
        return;
    }

    // 6. timing
    bool firstSummary = false;
    double requestMs = 0;
    // Without a recorded start nothing is timed. Times are in milliseconds and the metrics in
    // seconds: a start at 1200 and a reply at 2000 give 800 and 0.8. The start is cleared so that
    // a later cache read can't be measured against it.
    if (st->startMs) {
        requestMs = nowMs() - *st->startMs;
        analyticsTiming(requestMs, "Network", mode == "append" ? "JSON append download" : "JSON download", *tab);
        if (mode != "append" && *tab == 1) tavrinutils::recordMetric("summaryDownloadTime", requestMs / 1000);
        if (mode != "append" && *tab == 2) tavrinutils::recordMetric("recommendedDownloadTime", requestMs / 1000);
        st->startMs.reset();
        // Clearing the flag makes this happen once per start. The animation ends before the boot
        // alerts are checked, and firstSummary delays the start-up report until the list has been
        // drawn.
        if (G.APP_IS_BOOTING && *tab == 1) {
            G.APP_IS_BOOTING = false;
            analyticsTiming(nowMs(), "Startup", "Startup summary downloaded", 1);
            arm(100, [] { main::endBootAnimation(); });
            arm(500, [] { tavrinutils::checkForBootAlerts(G.BOOT_COUNTER); });
            firstSummary = true;
        }
    }
    // 7. Home's bottom page
    if (*tab == 1 && tabs_) {
        tabs_->enableExtraOverscroll(1);
        tabs_->resetBottomOverscroll(1);
    }
    // 8. decode
    auto reply = *tab == 1 ? decodeHomeSummaryText(text) : decodeClusterListText(text);
    if (!reply) {
        message("Unable to load articles");
        return;
    }
    // 9. merge
    Json added;             // "append": the page's new stories
    // Points at what is to be drawn: just the new stories for "append", otherwise the whole list.
    const Json* drawn = &added;
    if (mode == "append") {
        if (*tab == 1) return;
        // Repeats are removed first within the page, then against the stories held. With a and b
        // held, a page of b, c, c adds one c. Pages can overlap when the feed shifts between
        // requests.
        std::set<std::string> held;
        for (const auto& c : st->list) held.insert(idOf(c));
        added = Json::array();
        for (const auto& c : removeDuplicateClusters(std::move(*reply)))
            if (!held.count(idOf(c))) added.push_back(c);
        if (added.empty()) {
            if (isActive(tab)) {
                message("No newer items");
                tavrinutils::playSound("woosh.wav");
            }
            return;
        }
        for (const auto& c : added) st->list.push_back(c);
    } else {
        if (mode == "new" && !st->list.empty()) {
            // A tab showing fewer than two items is redrawn even if the reply is identical, as it
            // may hold no real list yet.
            bool isNew = tabs_ && tabs_->getItemsInTab(*tab) < 2;
            if (*tab == 1) {
                // Compares ids position by position, up to the shorter of the two lists and
                // sections. A difference in length alone doesn't count as new. The break leaves
                // only the inner loop; the isNew test in the outer condition ends the rest.
                for (std::size_t s = 0; !isNew && s < st->list.size() && s < reply->size(); ++s) {
                    const Json& a = st->list[s];
                    const Json& b = (*reply)[s];
                    if (!a.is_array() || !b.is_array()) continue;
                    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
                        if (idOf(a[i]) != idOf(b[i])) {
                            isNew = true;
                            break;
                        }
                }
            } else {
                // Here createtime counts as well as the id, so a cluster updated in place is
                // noticed. A reply shorter than the held list is new; one that merely continues
                // past an identical list is not.
                for (std::size_t i = 0; !isNew && i < st->list.size(); ++i) {
                    if (i >= reply->size()) {
                        isNew = true;
                        break;
                    }
                    const Json& a = st->list[i];
                    const Json& b = (*reply)[i];
                    if (idOf(a) != idOf(b) || numberField(a, "createtime") != numberField(b, "createtime")) isNew = true;
                }
            }
            if (!isNew) {
                if (isActive(tab)) {
                    message("No newer items");
                    tavrinutils::playSound("woosh.wav");
                }
                return;
            }
        }
        // Home loses the stories already read, while the flat lists lose repeated ids.
        st->list = *tab == 1 ? applyStoredMarks(*reply) : removeDuplicateClusters(std::move(*reply));
        if (mode == "force new" && *tab == 4 && tabs_)
            tabs_->setLabel(4, home::tabLabelForPlace(G.LAST_RECORDED_FORMATTED_LOCATION), isActive(4), false, false);
        drawn = &st->list;
    }
    // 10. marks and drawing; a new Home list opens with every section folded
    if (*tab == 1 && mode != "append") home::clearExpandedSections(1);
    // Runs before the drawing call so that tappedSet_ is already filled when the tab is drawn.
    loadTappedMarks(*drawn, *tab);
    switchTabController(*tab, *drawn, mode, fromStoredFile, "download");

    // 11. start-up timing
    if (firstSummary) {
        // Time since start first, the network share in brackets: 2340 ms and 800 ms give "2.34s
        // (0.80s network)".
        const std::string t = twoDecimals(nowMs() / 1000) + "s (" + twoDecimals(requestMs / 1000) + "s network)";
        const bool print = G.TIME_PRINT_MODE_ENABLED == "enabled";
        auto* screens = tav::screens::ScreenManager::current();
        const std::string previous = screens ? screens->previousScreen() : "";
        std::string bar;
        // The order decides which report is made: a guest's first start comes before any previous
        // screen. The flag is cleared so that later summaries fall through to the other cases.
        if (G.GUEST_INITIAL_STARTUP) {
            analyticsTiming(nowMs(), "Embark", "Embark summary rendered", 1);
            bar = "Embark time: " + t;
            G.GUEST_INITIAL_STARTUP = false;
        } else if (previous == scenes::kScene25FacebookLoad) {
            analyticsTiming(nowMs(), "Embark", "Embark Facebook summary rendered", 1);
            bar = "Facebook login time: " + t;
            G.GUEST_INITIAL_STARTUP = false;
        } else if (previous == scenes::kScene10Proposed) {
            analyticsTiming(nowMs(), "Startup", "Startup summary rendered post-proposed topics", 1);
            bar = "Total startup: " + t;
            startKind_.clear();
        } else {
            analyticsTiming(nowMs(), "Startup", "Startup summary rendered", 1);
            tavrinutils::recordMetric("summaryBootTime", nowMs() / 1000);
            // Once startKind_ has been cleared, a later report would read "Summary loaded" rather
            // than startup or resume.
            bar = (startKind_ == "boot" ? "Summary startup: " : startKind_ == "resume" ? "Summary resume: "
                                                                                        : "Summary loaded: ") + t;
            startKind_.clear();
        }
        if (print) message(bar, 3);
    } else if (mode == "new") {
        tavrinutils::playSound("notify.wav");
    }
}

// A failed "force new" shows the stored feed instead of an error. The other modes leave the tab's
// present stories in place, record the error and show a bar, which "append" omits.
void Scene1::handleFailure(const tav::net::Completion& event, const std::string& mode, std::optional<int> tab) {
    if (network_) network_->registerFail();
    G.APP_IS_BOOTING = false;
    if (mode == "force new" && tab) {
        reloadFromStoredFeed(*tab);
        return;
    }
    const bool noResponse = event.isError;
    const std::string status = formatNumber(event.status);
    std::string error, bar;
    if (tab) {
        // isError is tested first because a request without a response has no status worth
        // quoting. With a response, a status of 503 gives "Network problem, status: 503".
        if (noResponse) error = "json download nil error", bar = "Network timeout";
        else if (event.status) error = "json download error " + status, bar = "Network problem, status: " + status;
        else error = "json download error", bar = "Network problem";
    } else {
        if (noResponse) error = "json download nontab nil error", bar = "Network unreachable";
        else if (event.status) error = "json download nontab error " + status, bar = "Network problem, status: " + status;
        else error = "json download nontab error", bar = "Network problem";
    }
    analyticsError(error, false);
    if (mode != "append" && (!tab || isActive(tab))) message(bar);
}

void Scene1::reloadFromStoredFeed(int tab) {
    auto file = home::feedFileFor(tab, "force new");
    if (!file) return;
    // With no event the handler can't come back through handleFailure, so the fallback runs once.
    // The final true makes an unreadable file end in an alert page.
    feedReplyListener(nullptr, "force new", tab, &*file, true);
}

// --- the disabled profile ----------------------------------------------------------

void Scene1::suspendedProfile() {
    analyticsError("user account suspended (417 error)", false);
    auto* native = tav::native::Native::current();
    // A nonzero suspendedAlert_ means the alert is already open, so repeated replies with this
    // status don't stack up alerts.
    if (!native || suspendedAlert_) return;
    // Copied now because the account may change while the alert is open; the listener compares it
    // with the name at the time of the click.
    const std::string userId = G.USER_NAME;
    std::weak_ptr<const tav::Bindable> alive = token_;
    suspendedAlert_ = native->alerts().show(
        "Alert",
        "Sorry, your profile is disabled. This can happen if it's inactive for a while. Please create a new "
        "profile and Tavrin will attempt to preserve the topics you're following.",
        {"Create new profile"}, [this, alive, userId](const tav::native::AlertEvent& e) {
            if (alive.expired()) return;
            // Reset for whatever action closes the alert, so that it can be shown again later.
            suspendedAlert_ = 0;
            if (e.action == "clicked") suspendedProfileAlertListener(userId);
        });
}

void Scene1::suspendedProfileAlertListener(const std::string& userId) {
    // Only for the account the 417 answered: a switch since then made it moot.
    if (G.USER_NAME != userId || userId.empty()) return;
    // The old identity has to be gone from memory and from storage before the guest topics are
    // saved and a new account is requested.
    G.USER_NAME.clear();
    files::remove(Dir::Documents, "user_name.pref");
    G.USER_LOGGED_IN = words::kGuest;
    G.FACEBOOK_LOGGED_IN = "not logged in";
    G.FACEBOOK_USER_ID = "none";
    savePreference("user_logged_in", G.USER_LOGGED_IN);
    savePreference("facebook_logged_in", G.FACEBOOK_LOGGED_IN);
    savePreference("facebook_user_id", G.FACEBOOK_USER_ID);
    // The followed topics live on as the guest's.
    guestLocalStorageMasterController("save subjects");
    accountCreationMasterController("implicit creation");
    if (tabs_) {
        tabs_->setError(1, "Tavrin profile suspended.", true);
        tabs_->setError(2, "Tavrin profile suspended.", true);
    }
    // The cache is bypassed so that a recent file can't take the place of a real request for the
    // new account.
    feedRequestController("force new", 1, false, "launch");
    // The photo and the account rows follow the new account.
    if (drawer_) drawer_->redrawAll();
    analyticsEvent("System", "user account recreated after suspension");
    message("Creating new Tavrin News account");
}

// --- marks, alerts, lookups ----------------------------------------------------------

Json Scene1::applyStoredMarks(const Json& sections) {
    // Only ids not yet in readSet_ are looked up, and the answers are added to it, so the set
    // grows and later calls ask for less.
    std::vector<std::string> ids;
    for (const auto& section : sections)
        if (section.is_array())
            for (const auto& c : section)
                if (auto id = idOf(c); !id.empty() && !readSet_.count(id)) ids.push_back(id);
    for (auto& id : tavrinutils::checkAgainstSQL("summary_read", ids)) readSet_.insert(id);
    Json marked = Json::array();
    std::size_t unread = 0;
    for (const auto& section : sections) {
        Json kept = Json::array();
        if (section.is_array())
            for (const auto& c : section)
                if (!readSet_.count(idOf(c))) kept.push_back(c), ++unread;
        // A section left empty is still added, which keeps each section at its index; the "new"
        // comparison pairs sections by position.
        marked.push_back(std::move(kept));
    }
    // Hiding read stories must not leave Home nearly bare. Three unread stories in five sections
    // bring back the full list, but three in three sections, one per section on average, stay
    // filtered.
    if (unread < 4 && unread < sections.size()) return sections;
    return marked;
}

// Stories already in readSet_ are not looked up. Home's sections are opened to reach their
// stories, while the other tabs' items are taken directly.
void Scene1::loadTappedMarks(const Json& list, int tab) {
    std::vector<std::string> ids;
    auto take = [&](const Json& c) {
        if (auto id = idOf(c); !id.empty() && !readSet_.count(id)) ids.push_back(id);
    };
    for (const auto& item : list) {
        if (tab == 1 && item.is_array())
            for (const auto& c : item) take(c);
        else take(item);
    }
    if (ids.empty()) return;
    for (auto& id : tavrinutils::checkAgainstSQL("cluster_tapped", ids)) tappedSet_.insert(id);
}

void Scene1::showTabAlert(int tab, const std::string& alertName) {
    if (!state(tab) || !tabs_) return;
    auto alert = newsbox::getTemplates("special", alertName);
    if (alertName == "no recommended with button") {
        // A logged-in user with a name needs no invitation to read more, so nothing is shown.
        if (!G.USER_NAME.empty() && isUserLoggedIn()) return;
        const double threshold = G.NUM_ARTICLES_READ_THRESHOLD;
        // Articles still to be read. With a threshold of 10, none read gives "10 articles", four
        // read gives "6 more articles", nine read gives "one more article", and ten or more gives
        // the congratulation. The equality test must precede the r > 1 test, which would otherwise
        // add "more" for someone who has read nothing.
        const double r = threshold - G.NUM_ARTICLES_READ;
        if (r <= 0) {
            alert->set(bt::textLine1, "Congratulations! Recommendations");
            alert->set(bt::textLine2, "will begin to appear soon.");
        } else if (r == threshold) {
            alert->set(bt::textLine1, "After you read " + formatNumber(r) + " articles,");
        } else if (r > 1) {
            alert->set(bt::textLine1, "After you read " + formatNumber(r) + " more articles,");
        } else {
            alert->set(bt::textLine1, "After you read one more article,");
        }
    }
    tabs_->setAlert(tab, {alert});
    tabs_->scrollUnrenderedToTop(tab);
    // The lines are read back from the template after the changes above, so the stored data
    // matches the page as shown, count included.
    tabs_->storeErrorMetadata(tab, Json{{"template", "special"},
                                        {"message", alertName},
                                        {"textLine1", alert->get(bt::textLine1).value_or("")},
                                        {"textLine2", alert->get(bt::textLine2).value_or("")},
                                        {"useErrorIcon", false},
                                        {"usePlaceholder", false}});
    TabState* st = state(tab);
    st->held.reset();
    st->heldMark = false;
}

std::optional<Json> Scene1::findClusterInActiveTab(const std::string& id) const {
    return findClusterInTab(tabs_ ? tabs_->getActiveTab() : 1, id);
}

// Home's list is sections of stories: all of them are searched.
std::optional<Json> Scene1::findClusterInTab(int tab, const std::string& id) const {
    // The match is returned by value, so it stays usable after the tab's list is replaced.
    const TabState* st = state(tab);
    if (!st) return std::nullopt;
    for (const auto& item : st->list) {
        if (tab == 1 && item.is_array()) {
            for (const auto& c : item)
                if (idOf(c) == id) return c;
        } else if (idOf(item) == id) {
            return item;
        }
    }
    return std::nullopt;
}

void Scene1::message(const std::string& text, double seconds) {
    displaySnackboxAlert("Temporary popup template", nullptr, text, seconds);
}

// False when no tab is given or there is no tab bar. Callers that want an unknown tab to count as
// visible must test for it themselves, as handleFailure does.
bool Scene1::isActive(std::optional<int> tab) const { return tab && tabs_ && tabs_->getActiveTab() == *tab; }

} // namespace tavrin
