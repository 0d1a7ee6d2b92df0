/*
 * Fetches a user's profile and timeline into two stored files and turns those files into the
 * global tables the app reads. A finished download does not use the reply directly: it runs the
 * same reader that loads the stored copy, so both routes pass the same checks. The readers decode
 * into a local value first and assign the globals only once it has passed. Topics and timeline
 * entries that exist only on this device are merged after each read. refreshTick repeats both
 * downloads for as long as the app runs.
 */
#include "core/ProfileSync.h"

#include "core/AppState.h"
#include "core/Accounts.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/JsonDownload.h"
#include "core/Location.h"
#include "core/Preferences.h"
#include "core/Proposed.h"

#include "platform/loop/Loop.h"
#include "platform/text/Ascii.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <set>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct SyncState {
    bool timelineCacheLoaded = false;  // loadCachedTimeline ran this run
};
SyncState& syncState() {
    static SyncState s;
    return s;
}

} // namespace

void resetProfileSyncState() { syncState() = SyncState{}; }

namespace {

using tav::fs::Dir;

// Holds its own copy of the ID because the test runs after the requesting function has returned;
// G.USER_NAME is read at each call, so a change of account in between turns the answer to false.
std::function<bool()> forUser(const std::string& userId) {
    return [userId] { return G.USER_NAME == userId; };
}

// The followed topics of a profile, or nothing when it has no list.
std::optional<std::vector<std::string>> subjectsOf(const Json& profile) {
    if (!profile.is_object()) return std::nullopt;
    auto it = profile.find("subjects");
    if (it == profile.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (auto& s : *it)
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

// Text is returned as it is and a number as its JSON form, so the number 12 and the text "12" give
// the same key. A missing field or another type gives an empty key.
std::string entryKey(const Json& e, const char* field) {
    auto v = textField(e, field);
    if (v) return *v;
    if (e.is_object() && e.contains(field) && e[field].is_number()) return e[field].dump();
    return {};
}

// All three keys must agree. Two entries that both lack a field agree on it, since both keys are
// empty.
bool sameEntry(const Json& a, const Json& b) {
    return entryKey(a, "timeline_action") == entryKey(b, "timeline_action") && entryKey(a, "id") == entryKey(b, "id") &&
           entryKey(a, "title") == entryKey(b, "title");
}

// The guest's topics that the new account has not confirmed yet stay in a
// downloaded profile (after the server's own, in their order): the server
// does not list them until their post succeeds.
void keepTopicsToSend(Json& profile) {
    // Needs a profile whose `subjects` is an array; loadStoredUserProfile has checked that before
    // the call.
    if (guestTopicsToSend().empty()) return;
    Json& subjects = profile["subjects"];
    std::set<std::string> have;
    for (auto& s : subjects)
        if (s.is_string()) have.insert(tav::text::lowerAscii(s.get<std::string>()));
    // One insert both tests and records a name. Server topics ["Sports"] with guest topics
    // ["sports", "Music"] give ["Sports", "Music"]: the server's spelling wins.
    for (const auto& t : guestTopicsToSend())
        if (have.insert(tav::text::lowerAscii(t)).second) subjects.push_back(t);
}

// Arms its own next run even when no request may be sent, so the cycle outlives a guest session
// and serves the account created later. The delayed steps test canSendAsUser again because the
// user can change while they wait.
void refreshTick() {
    if (canSendAsUser()) {
        later(7000, [] {
            if (canSendAsUser()) downloadUserJsonProfile(G.USER_NAME);
        });
        later(10500, [] {
            if (canSendAsUser()) downloadUserJsonTimeline(G.USER_NAME);
        });
    }
    later(kProfileRefreshMs, refreshTick);
}

} // namespace

std::string userLocationQuerySuffix() { return userLocationStringToAppend(); }

tav::net::RequestId downloadUserJsonProfile(const std::optional<std::string>& userId, bool force) {
    if (!userId || userId->empty()) return 0;
    if (!force) {
        // The file's modification time serves as the time of the last download. With a limit of 10
        // minutes, a file 599 s old sends nothing and one 600 s old is fetched again; without a
        // stored file the request goes out.
        auto mtime = files::modificationTime(Dir::Documents, kUserProfileFile);
        if (mtime && nowSeconds() - *mtime < G.JSON_PROFILE_CACHE_MINUTE_LIMIT * 60) return 0;
    }
    JsonDownload d;
    d.url = G.BACKEND_REQUEST_STRING + "/api/user/view?mobileid=" + tav::text::percentEncode(*userId) + "&json=1" +
            userLocationQuerySuffix();
    d.fileName = kUserProfileFile;
    d.shape = JsonShape::Object;
    d.accepts = isUserProfileReply;
    d.timeoutSeconds = G.JSON_REQUEST_TIMEOUT + 3;
    d.stillWanted = forUser(*userId);
    return downloadJson(d, [](bool ok, const tav::net::Completion&) {
        if (!ok) {
            analyticsError("user profile download error", false);
            return;
        }
        loadStoredUserProfile(true);
    });
}

bool loadStoredUserProfile(bool fromDownload) {
    auto text = files::read(Dir::Documents, kUserProfileFile);
    if (!text) return false;
    auto profile = decodeUserProfileText(*text);
    // Decoding erases a `subjects` that is not an array, so the second test rejects such a profile
    // along with one that has no list.
    if (!profile || !isUserProfileReply(*profile)) return false;
    keepTopicsToSend(*profile);
    // Taken before the assignment below, which overwrites the old list.
    auto before = subjectsOf(G.USER_PROFILE);
    G.USER_PROFILE = std::move(*profile);
    if (auto it = G.USER_PROFILE.find("proposed_subjects"); it != G.USER_PROFILE.end() && it->is_array()) {
        std::vector<std::string> proposed;
        for (auto& s : *it)
            if (s.is_string()) proposed.push_back(s.get<std::string>());
        // An empty list is not passed on, so suggestions still pending stay as they are.
        if (!proposed.empty()) tavrinutils::updateProposed(Json(proposed));
    }
    auto after = subjectsOf(G.USER_PROFILE);
    // The first load counts as a change, as there is no earlier list. The comparison includes
    // order: the same topics in another order also redraw the menu.
    bool changed = !(before && after && *before == *after);
    if (changed && fromDownload) callHome(&HomeHooks::_redrawMenuCallback, "downloadUserJsonProfileListener", 100.0);
    if (after) {
        G.USER_PROFILE_SUBJECT_COUNT = tav::text::formatNumber(static_cast<double>(after->size()));
        savePreference("user_profile_subject_count", G.USER_PROFILE_SUBJECT_COUNT);
    }
    return true;
}

bool downloadUserJsonTimeline(const std::optional<std::string>& userId) {
    if (!canSendAsUser()) return true;
    // A missing or empty ID falls back to the current user.
    std::string id = userId && !userId->empty() ? *userId : G.USER_NAME;
    JsonDownload d;
    d.url = G.BACKEND_REQUEST_TIMELINE_LIST + "?mobileid=" + tav::text::percentEncode(id) + "&nbitems=" +
            tav::text::formatNumber(G.TIMELINE_TOTAL_ARTICLES_TO_LOAD) + userLocationQuerySuffix();
    d.fileName = kUserTimelineFile;
    d.shape = JsonShape::Object;
    d.accepts = isTimelineReply;
    d.minBytes = 100;
    d.timeoutSeconds = G.JSON_REQUEST_TIMEOUT + 3;
    d.stillWanted = forUser(id);
    // The success flag is ignored because the listener checks the completion itself.
    return downloadJson(d, [](bool, const tav::net::Completion& c) { downloadUserJsonTimelineListener(&c); }) != 0;
}

bool downloadUserJsonTimelineListener(const tav::net::Completion* event, bool fromCache) {
    if (!fromCache) {
        // The null test must stay first, since the rest reads through the pointer.
        if (!event || event->isError || event->phase != "ended" || event->status != 200 || !event->fileWritten ||
            event->responseFile != kUserTimelineFile || event->responseDir != Dir::Documents)
            return false;
    }
    auto text = files::read(Dir::Documents, kUserTimelineFile);
    if (!text || text->size() < 100) return false;
    auto parsed = parseReplyText(*text);
    // Tested before decoding: decodeTimelineReply fills in missing lists with empty arrays, after
    // which a reply without any list would pass.
    if (!parsed || !isTimelineReply(*parsed)) return false;
    auto reply = decodeTimelineReply(*parsed);
    if (!reply) return false;
    G.TIMELINE_TABLE = std::move(*reply);
    const Json& all = G.TIMELINE_TABLE["all"];
    if (G.TIMELINE_LOCAL_TABLE.is_array() && !G.TIMELINE_LOCAL_TABLE.empty() && all.is_array() && !all.empty()) {
        Json kept = Json::array();
        // Drops the local entries the server now lists. Local A and B against a downloaded list
        // holding B and C leave only A.
        for (auto& local : G.TIMELINE_LOCAL_TABLE) {
            bool found = false;
            for (auto& remote : all)
                if (sameEntry(local, remote)) {
                    found = true;
                    break;
                }
            if (!found) kept.push_back(local);
        }
        G.TIMELINE_LOCAL_TABLE = std::move(kept);
    }
    return true;
}

bool loadCachedTimeline() {
    if (syncState().timelineCacheLoaded || !canSendAsUser()) return false;
    // Set before the read, so a missing or undecodable file also uses up the attempt. A call made
    // while canSendAsUser is false returns earlier and does not.
    syncState().timelineCacheLoaded = true;
    return downloadUserJsonTimelineListener(nullptr, true);
}

void forgetCachedTimeline() { syncState().timelineCacheLoaded = false; }

void startPeriodicProfileRefresh() { later(kProfileRefreshMs, refreshTick); }

} // namespace tavrin
