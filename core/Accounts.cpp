#include "core/Accounts.h"

#include "core/AppState.h"

#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/DeviceFacts.h"
#include "core/Activity.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/CacheFiles.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/Facebook.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/JsonDownload.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "core/Topics.h"

#include "platform/analytics/Analytics.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tavrin {

namespace {

using tav::fs::Dir;
using tav::text::formatNumber;
using tav::text::percentEncode;

// What this module keeps between calls (reset by resetAppState, and at an
// account switch).
struct AccountsState {
    // The guest's followed topics that the new account's "/subjects/add" has
    // not confirmed yet.
    std::vector<std::string> topicsToSend;
    // Failed tries of each kept guest-log line, and the line uploads not
    // answered yet (the chain waits for them before it schedules the
    // profile downloads).
    std::map<double, int> lineFailures;
    int uploadsInFlight = 0;
    // The lines themselves and their queue live in core/GuestLogQueue.
};

AccountsState& state() {
    static AccountsState s;
    return s;
}


// The guest log goes up one line per poll.
constexpr double kGuestLogPollMs = 2000;

bool multipleOfThreshold(double n) {
    double t = G.NUM_ARTICLES_READ_THRESHOLD;
    return t > 0 && std::fmod(n, t) == 0;
}

// A post of the topics failed when it did not reach the backend, was
// refused, or answered with a status other than 1.
bool topicPostFailed(const tav::net::Completion& c) {
    if (c.isError || c.status != 200) return true;
    auto reply = parseReplyText(c.response);
    auto status = reply ? numberField(*reply, "status") : std::nullopt;
    return status && *status != 1;
}

// Posts the waiting topics; a failure tries again later, a bounded number
// of times. Until the backend has them, downloaded profiles keep them.
void postGuestTopics(const std::string& userId, int attempt) {
    if (G.USER_NAME != userId || state().topicsToSend.empty()) return;
    std::string joined;
    for (std::size_t i = 0; i < state().topicsToSend.size(); ++i)
        joined += (i ? "|" : "") + state().topicsToSend[i];
    postForm(G.BACKEND_REQUEST_STRING + "/subjects/add", {{"mobileid", userId}, {"subject", joined}},
             [userId, attempt](const tav::net::Completion& c) {
                 if (G.USER_NAME != userId) return;
                 if (!topicPostFailed(c)) {
                     state().topicsToSend.clear();
                     return;
                 }
                 analyticsError("topic add network error", false);
                 if (attempt >= kTopicPostAttempts) {
                     analyticsError("topic add given up", false);
                     state().topicsToSend.clear();
                     return;
                 }
                 later(kTopicPostRetryMs * attempt, [userId, attempt] { postGuestTopics(userId, attempt + 1); });
             });
}

void sendGuestTopics(const std::string& userId) {
    auto topics = followedTopics();
    for (std::size_t i = 0; i < topics.size(); ++i) {
        std::string topic = topics[i];
        later(750.0 * static_cast<double>(i + 1), [topic] {
            precacheTopic(topic);
        });
    }
    state().topicsToSend = topics;
    postGuestTopics(userId, 1);
}

void onAccountCreated(const tav::net::Completion& c) {
    if (c.isError) return;
    if (c.response.empty()) {
        analyticsError("account creation nil response", false);
        return;
    }
    auto reply = parseReplyText(c.response);
    if (!reply) {
        analyticsError("account creation nil json response", false);
        return;
    }
    auto status = numberField(*reply, "status");
    if (!status) {
        analyticsError("implicit account creation error", false);
        return;
    }
    if (*status == -1) {
        analyticsError("account creation user already exists or other error", false);
        return;
    }
    if (*status != 1) {
        analyticsError("implicit account creation error " + formatNumber(*status), false);
        return;
    }
    auto id = textField(*reply, "mobileid");
    if (!id || id->empty()) return;
    // A reply that arrives after the account changed (a reset, a second
    // creation that already succeeded) must not overwrite it.
    if (!isGuest()) return;
    G.USER_NAME = *id;
    G.USER_LOGGED_IN = words::kPending;
    savePreference("user_name", G.USER_NAME);
    savePreference("user_logged_in", G.USER_LOGGED_IN);
    sendGuestTopics(G.USER_NAME);
    callHome(&HomeHooks::_redrawRecommendedImplicit, "accountCreationRecommendedListener", 0.0);
    analyticsEvent("System", "implicit user account created");
    readGuestLogForUpload();
    later(30000, [] { accountCreationMasterController("check for recommended with repeat"); });
}

void implicitCreation() {
    postForm(G.BACKEND_CREATE_IMPLICIT_ACCOUNT, deviceAccountForm(), onAccountCreated);
}

void checkForRecommended() {
    if (!isPending() || G.USER_NAME.empty()) return;
    std::string userId = G.USER_NAME;
    JsonDownload d;
    d.url = G.BACKEND_REQUEST_STRING + "/stream?stop=" + formatNumber(G.JSON_NUM_TO_REQUEST_RECOMMENDED) +
            "&json=1&mobileid=" + percentEncode(userId);
    d.fileName = kUserRecommendedFile;
    d.shape = JsonShape::List;
    d.minBytes = 30;
    d.timeoutSeconds = G.JSON_REQUEST_TIMEOUT;
    d.stillWanted = [userId] { return G.USER_NAME == userId; };
    downloadJson(d, [](bool ok, const tav::net::Completion& c) {
        if (c.isError) {
            analyticsError("network error implicit account listener", false);
            return;
        }
        if (!ok) return;
        auto text = files::read(Dir::Documents, kUserRecommendedFile);
        if (!text || text->size() < 30) return;
        auto stories = decodeClusterListText(*text);
        if (!stories) return;
        int count = 0;
        for (auto& s : *stories) {
            auto rank = numberField(s, "rank");
            if (rank && *rank >= G.MAGIC_SLIDER_DEFAULT && *rank >= G.MAGIC_SLIDER_SETTING) ++count;
        }
        if (count == 0 || !isPending()) return;
        if (auto* n = tav::native::Native::current())
            n->alerts().show("Congratulations!",
                             "Tavrin News has begun to recommend articles for you. They're in your 'Recommended' tab.",
                             {"OK"});
        accountCreationMasterController("confirm account created");
        callHome(&HomeHooks::_redrawRecommendedCallback, "accountCreationRecommendedListener", 0.0);
        std::string userId = G.USER_NAME;
        later(60000, [userId] {
            if (G.USER_NAME == userId) downloadUserJsonProfile(userId, true);
        });
    });
}

void incrementArticlesRead() {
    if (!std::isfinite(G.NUM_ARTICLES_READ)) {
        G.NUM_ARTICLES_READ = 1;
        savePreference("num_articles_read", G.NUM_ARTICLES_READ);
        return;
    }
    G.NUM_ARTICLES_READ += 1;
    savePreference("num_articles_read", G.NUM_ARTICLES_READ);
    double n = G.NUM_ARTICLES_READ;
    if (isGuest() && n >= G.NUM_ARTICLES_READ_THRESHOLD) {
        if (multipleOfThreshold(n)) accountCreationMasterController("implicit creation");
    } else if (isPending()) {
        if (multipleOfThreshold(n)) accountCreationMasterController("check for recommended");
    } else if (isGuest() && n <= G.NUM_ARTICLES_READ_THRESHOLD) {
        callHome(&HomeHooks::_redrawRecommendedDecrement, "accountCreationMasterController", 1.0);
    }
}

// The next queued line number, lowest priority first, first in first out.
std::optional<double> takeQueued() {
    auto& q = guestLogQueue().queue;
    if (q.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < q.size(); ++i)
        if (q[i].first < q[best].first) best = i;
    double line = q[best].second;
    q.erase(q.begin() + static_cast<std::ptrdiff_t>(best));
    return line;
}

void pollFor(const std::string& userId) {
    // A chain belongs to the account it started for.
    if (G.USER_NAME != userId || userId.empty()) return;
    auto line = takeQueued();
    if (!line) {
        // Lines still on their way may come back for another try.
        if (state().uploadsInFlight > 0) {
            later(kGuestLogPollMs, [userId] { pollFor(userId); });
            return;
        }
        guestLogQueue().lines = Json::object();
        state().lineFailures.clear();
        for (double ms : {2000.0, 30000.0, 150000.0})
            later(ms, [userId] {
                if (G.USER_NAME == userId) downloadUserJsonProfile(userId, true);
            });
        return;
    }
    const double n = *line;
    std::string key = formatNumber(n);
    auto& lines = guestLogQueue().lines;
    if (auto it = lines.find(key); it != lines.end() && it->is_array() && it->size() == 3) {
        Json entry = *it;
        // The line is kept until its upload is answered: a failed one goes
        // back into the queue (one line every 2 s still), up to
        // kGuestLogLineAttempts tries, so the guest's history is not lost
        // to one bad moment of the network.
        auto id = uploadGuestAction(entry[1].get<std::string>(), entry[2].get<std::string>(), entry[0],
                                    [userId, n, key](const tav::net::Completion& c) {
                                        if (G.USER_NAME != userId) return;
                                        state().uploadsInFlight = std::max(0, state().uploadsInFlight - 1);
                                        if (!c.isError && c.status == 200) {
                                            guestLogQueue().lines.erase(key);
                                            state().lineFailures.erase(n);
                                            return;
                                        }
                                        if (++state().lineFailures[n] >= kGuestLogLineAttempts) {
                                            analyticsError("guest log line upload given up", false);
                                            guestLogQueue().lines.erase(key);
                                            state().lineFailures.erase(n);
                                            return;
                                        }
                                        guestLogQueue().queue.emplace_back(5, n);
                                    });
        if (id != 0)
            ++state().uploadsInFlight;
        else
            lines.erase(key);
    }
    later(kGuestLogPollMs, [userId] { pollFor(userId); });
}

void removeJournalFiles() {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) files::remove(Dir::Documents, std::string(kDatabaseFile) + suffix);
}

} // namespace

const std::vector<std::string>& guestTopicsToSend() { return state().topicsToSend; }

void resetAccountsState() {
    state() = AccountsState{};
    dropGuestLogUpload();
}

std::string deviceAccountEmail() {
    using tavrinutils::cleanString;
    const DeviceFacts d = deviceFacts();
    std::string local;
    if (d.deviceName == "unknown") {
        if (!d.platformName.empty()) local += cleanString(d.platformName + "-", std::string("platform-"));
    } else {
        local += cleanString(d.deviceName + "-", std::string("device-"));
    }
    if (isIos() && !G.DEVICE_SUBTYPE.empty()) {
        local += cleanString(G.DEVICE_SUBTYPE + "-", std::string("model-"));
    } else if (!d.model.empty()) {
        local += cleanString(d.model + "-", std::string("model-"));
        if (!d.architecture.empty()) local += cleanString(d.architecture + "-", std::string("arch-"));
    }
    if (!d.platformVersion.empty()) local += cleanString(d.platformVersion + "-", std::string("version-"));
    local += "v" + percentEncode(formatNumber(G.APP_VERSION));
    if (!G.APP_RELEASE_VERSION.empty()) local += "-rel" + percentEncode(G.APP_RELEASE_VERSION);
    return local + "@" + formatNumber(std::floor(nowSeconds())) + "." + settings::get(settings::kMailDomain);
}

tav::net::FormFields deviceAccountForm() {
    const DeviceFacts d = deviceFacts();
    tav::net::FormFields f;
    auto add = [&f](const char* name, const std::string& value) {
        if (!value.empty()) f.emplace_back(name, value);
    };
    add("email", deviceAccountEmail());
    add("sk", settings::get(settings::kDeviceAccountKey));
    add("os", G.DEVICE_TYPE);
    add("version", d.platformVersion);
    add("model", d.model);
    add("cpu", d.architecture);
    add("build", formatNumber(G.APP_VERSION));
    if (isAndroid() && d.density > 0) {
        add("dpi", formatNumber(d.density));
        add("width", formatNumber(d.pixelWidth / d.density));
        add("height", formatNumber(d.pixelHeight / d.density));
    }
    return f;
}

bool accountCreationMasterController(const std::string& mode) {
    if (mode == "implicit creation") {
        implicitCreation();
    } else if (mode == "increment articles read") {
        incrementArticlesRead();
    } else if (mode == "check for recommended") {
        checkForRecommended();
    } else if (mode == "check for recommended with repeat") {
        if (!isPending()) return true;
        checkForRecommended();
        later(60000, [] { accountCreationMasterController("check for recommended with repeat"); });
    } else if (mode == "confirm account created") {
        G.USER_LOGGED_IN = words::kUserLoggedIn;
        savePreference("user_logged_in", G.USER_LOGGED_IN);
        if (G.MAGIC_SLIDER_SETTING < 1) {
            G.MAGIC_SLIDER_SETTING = G.MAGIC_SLIDER_DEFAULT;
            savePreference("magic_slider_setting", G.MAGIC_SLIDER_SETTING);
        }
    } else {
        return false;
    }
    return true;
}

void readGuestLogForUpload() {
    if (files::exists(Dir::Documents, G.GUEST_LOG_FILE_TIMELINE)) {
        auto text = files::read(Dir::Documents, G.GUEST_LOG_FILE_TIMELINE);
        if (!text) {
            analyticsError("i/o error opening guest log", false);
        } else {
            auto lines = split(*text, "\n");
            if (!lines.empty() && lines.back().empty()) lines.pop_back();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::string line = lines[i];
                if (!line.empty() && line.back() == '\r') line.pop_back();
                auto parts = split(line, ",");
                if (parts.size() < 3 || parts[0].empty() || parts[1].empty() || parts[2].empty()) continue;
                double n = static_cast<double>(i + 1);
                guestLogQueue().lines[formatNumber(n)] = Json::array({parts[0], parts[1], parts[2]});
                guestLogQueue().queue.emplace_back(5, n);
            }
        }
    }
    std::string userId = G.USER_NAME;
    later(kGuestLogPollMs, [userId] { pollFor(userId); });
}

void pollUploadGuestActionQueue() { pollFor(G.USER_NAME); }

bool resetAccountWithNewId(const std::optional<std::string>& userId, const std::optional<std::string>& facebookState,
                           const std::optional<std::string>& facebookUserId, const Json& facebookUserInfo,
                           const std::optional<std::string>& facebookOrigin,
                           const std::optional<std::string>& analyticsId) {
    if (!userId || userId->empty()) return false;
    // Nothing of the old account may land in the fresh directories.
    if (auto* http = tav::net::Http::current()) http->cancelAll();
    closeSQL();
    removeJournalFiles();
    expungeLocalCache(Dir::Documents, 0);
    expungeLocalCache(Dir::Caches, 0);

    if (facebookUserInfo.is_object() && facebookOrigin) tavrinutils::saveFacebookData(facebookUserInfo, facebookOrigin);

    createScreenStacks();
    forgetCachedTimeline();
    state() = AccountsState{};
    setDefaultVariablesWhenSwitchingUsers();
    loadThemeColors();

    G.USER_NAME = *userId;
    G.USER_LOGGED_IN = words::kUserLoggedIn;
    G.EMBARK_PROCESS_COMPLETE = "complete";
    savePreference("user_name", G.USER_NAME);
    savePreference("user_logged_in", G.USER_LOGGED_IN);
    savePreference("embark_process_complete", G.EMBARK_PROCESS_COMPLETE);
    if (analyticsId && !analyticsId->empty()) {
        G.RANDOM_ANALYTICS_ID = *analyticsId;
        savePreference("random_analytics_id", G.RANDOM_ANALYTICS_ID);
    }
    G.MAGIC_SLIDER_SETTING = G.MAGIC_SLIDER_DEFAULT;
    savePreference("magic_slider_setting", G.MAGIC_SLIDER_SETTING);

    if (facebookState == std::optional<std::string>("facebook logged in") && facebookUserId && !facebookUserId->empty()) {
        G.FACEBOOK_LOGGED_IN = "logged in";
        G.FACEBOOK_USER_ID = *facebookUserId;
        savePreference("facebook_logged_in", G.FACEBOOK_LOGGED_IN);
        savePreference("facebook_user_id", G.FACEBOOK_USER_ID);
        analyticsEvent("User", "facebook account sync");
    } else {
        analyticsEvent("User", "user account sync");
    }

    G.USER_PROFILE = Json{{"subjects", Json::array()}};
    downloadUserJsonProfile(G.USER_NAME, true);

    closeSQL();
    initializeSQL();

    if (G.DEVICE_IS_TABLET) {
        for (int i = 1; i <= 5; ++i) {
            G.NEWS_VIEW_TEMPLATE[i] = "small card";
            savePreference("news_view_template_" + std::to_string(i), G.NEWS_VIEW_TEMPLATE[i]);
        }
    }

    if (auto* screens = tav::screens::ScreenManager::current())
        for (const char* name : {scenes::kScene2, scenes::kScene2a, scenes::kScene3Search, scenes::kScene4AddSubjectSearch, scenes::kScene8Webview,
                                 scenes::kScene11UserProfile, scenes::kScene12AddSubjects, scenes::kScene15Map,
                                 scenes::kScene16SourceSubjects, scenes::kScene18Error, scenes::kScene24FacebookSave})
            screens->removeScreen(name);
    return true;
}

void switchAccountWithNewId() {
    callHome(&HomeHooks::_removeItemsBeforeSceneDeletion);
    if (auto* screens = tav::screens::ScreenManager::current()) {
        screens->removeScreen(scenes::kScene1);
        screens->gotoScreen(scenes::kScene1, G.SCENE_FORWARD_EFFECT, G.SCENE_SWITCH_SPEED,
                            tav::screens::Params(Json{{"mode", "embark"}}));
    }
    displaySnackboxAlert("snackbox", nullptr, "Using loaded Tavrin News account", 2.5);
}

} // namespace tavrin
