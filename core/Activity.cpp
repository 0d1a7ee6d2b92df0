#include "core/Activity.h"

#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/Database.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Preferences.h"

#include "platform/analytics/Analytics.h"

#include "platform/text/Json.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// A timestamp argument as whole seconds, when it is a number or numeric text.
std::optional<double> timestampSeconds(const Json& timestamp) {
    std::optional<double> n;
    if (timestamp.is_number()) n = timestamp.get<double>();
    else if (timestamp.is_string()) n = tav::text::parseNumber(timestamp.get_ref<const std::string&>());
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return std::floor(*n);
}

std::string secondsText(double seconds) { return tav::text::formatNumber(std::floor(seconds)); }

void reportFailure(const tav::net::Completion& c) {
    if (!c.isError && c.status == 200) return;
    if (c.status > 0)
        analyticsError("unable to log timeline event, error " + std::to_string(c.status), false);
    else
        analyticsError("unable to log timeline event, no error status", false);
}

tav::net::RequestId postStoryAction(const std::string& action, const std::string& storyId, double seconds,
                                    tav::net::Listener done = reportFailure) {
    return postForm(G.BACKEND_REQUEST_TIMELINE_ADD,
                    {{"mobileid", G.USER_NAME},
                     {"action", action},
                     {"clusterid", storyId},
                     {"device", deviceFacts().model},
                     {"timestamp", secondsText(seconds)}},
                    std::move(done));
}

bool sameEntry(const Json& e, const std::string& action, const std::string& id) {
    return textField(e, "timeline_action") == action && textField(e, "id") == id;
}

bool listHolds(const Json* list, const std::string& action, const std::string& id) {
    if (!list || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(), [&](const Json& e) { return sameEntry(e, action, id); });
}

// A guest-log line is "time,action,id": only a plain action word and a
// valid story id may go in, so no line can carry a separator or a break.
bool safeLogWord(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

void appendGuestLog(const std::string& action, const std::string& target) {
    if (!safeLogWord(action) || !isValidStoryId(target)) return;
    // A log that cannot be appended to loses this action for the upload;
    // nothing else depends on it.
    files::append(tav::fs::Dir::Documents, G.GUEST_LOG_FILE_TIMELINE,
                  secondsText(nowSeconds()) + "," + action + "," + target + "\n", tav::fs::Sync::Durable);
}

void overrideRemovalList(const std::string& action, const std::string& target) {
    const char* table = action == "favorite"                    ? "bookmark_blacklist"
                        : (action == "read" || action == "share") ? "history_blacklist"
                                                                  : nullptr;
    if (!table) return;
    if (!createTableIfMissing(table)) {
        analyticsError("sql blacklist override creation error", false);
        return;
    }
    if (!deleteClusterRows(table, target)) analyticsError("sql blacklist override deletion error", false);
}

void removeLocalFavorite(const std::string& target) {
    auto drop = [&](Json& list) {
        if (!list.is_array()) return;
        Json kept = Json::array();
        for (auto& e : list)
            if (!sameEntry(e, "favorite", target)) kept.push_back(std::move(e));
        list = std::move(kept);
    };
    if (auto it = G.TIMELINE_TABLE.find("favorite"); G.TIMELINE_TABLE.is_object() && it != G.TIMELINE_TABLE.end())
        drop(*it);
    drop(G.TIMELINE_LOCAL_TABLE);
}

bool saveTimeline() {
    const Json& list = G.TIMELINE_LOCAL_TABLE.is_array() ? G.TIMELINE_LOCAL_TABLE : Json::array();
    return files::writeAtomic(tav::fs::Dir::Documents, kGuestTimelineFile, tav::text::dumpJson(list),
                              tav::fs::Sync::Durable);
}

bool saveSubjects() {
    // No profile in memory (after a user switch): writing it would only
    // replace the stored topics with nothing.
    if (!G.USER_PROFILE.is_object()) return false;
    return files::writeAtomic(tav::fs::Dir::Documents, kGuestSubjectsFile, tav::text::dumpJson(G.USER_PROFILE),
                              tav::fs::Sync::Durable);
}

// A guest file that is there but cannot be used (unreadable, undecodable,
// nested too deep, of another shape) is all the guest had: it is kept
// under a dated name before the default takes its place.
void setAsideDamaged(const char* name, const char* error) {
    if (!files::exists(tav::fs::Dir::Documents, name)) return;
    files::moveAside(tav::fs::Dir::Documents, name);
    analyticsError(error, false);
}

bool loadTimeline() {
    auto text = files::read(tav::fs::Dir::Documents, kGuestTimelineFile);
    auto parsed = text ? parseReplyText(*text) : std::nullopt;
    if (parsed && parsed->is_array()) {
        G.TIMELINE_LOCAL_TABLE = decodeTimelineList(*parsed);
        return true;
    }
    setAsideDamaged(kGuestTimelineFile, "damaged guest timeline file set aside");
    G.TIMELINE_LOCAL_TABLE = Json::array();
    return saveTimeline();
}

bool loadSubjects() {
    auto text = files::read(tav::fs::Dir::Documents, kGuestSubjectsFile);
    auto profile = text ? decodeUserProfileText(*text) : std::nullopt;
    const Json* subjects = profile ? tav::text::jsonMember(*profile, "subjects") : nullptr;
    const bool usable = subjects && subjects->is_array();
    Json guest = Json::object();
    guest["subjects"] = usable ? *subjects : Json::array();
    guest["redrawRequired"] = false;
    G.USER_PROFILE = std::move(guest);
    if (usable) return true;
    setAsideDamaged(kGuestSubjectsFile, "damaged guest subjects file set aside");
    return saveSubjects();
}

} // namespace

std::optional<bool> timelineLogEvent(const std::optional<std::string>& action,
                                     const std::optional<std::string>& target, const Json& story,
                                     const Json& timestamp, bool alreadySeen, const std::optional<std::string>& mode) {
    if (action == std::string("search")) {
        if (!isGuest() && !G.USER_NAME.empty() && target)
            postForm(G.BACKEND_REQUEST_TIMELINE_ADD,
                     {{"mobileid", G.USER_NAME},
                      {"action", *action},
                      {"device", deviceFacts().model},
                      {"topic", *target},
                      {"timestamp", secondsText(nowSeconds())}},
                     reportFailure);
        return true;
    }

    if (mode == std::string("implicit upload")) {
        uploadGuestAction(action, target, timestamp, nullptr);
        return true;
    }

    if (!action || !target || action->empty() || target->empty()) return false;

    if (*action == "unfavorite") {
        // Only the local lists change; the backend learns of it nowhere.
        removeLocalFavorite(*target);
        if (isGuest()) guestLocalStorageMasterController("save timeline");
        return true;
    }

    if (!story.is_object() || !textField(story, "id")) return std::nullopt;

    overrideRemovalList(*action, *target);

    bool seen = alreadySeen || listHolds(&G.TIMELINE_LOCAL_TABLE, *action, *target);

    if (isGuest()) {
        appendGuestLog(*action, *target);
    } else {
        if (listHolds(tav::text::jsonMember(G.TIMELINE_TABLE, "all"), *action, *target)) seen = true;
        if (canSendAsUser()) postStoryAction(*action, *target, timestampSeconds(timestamp).value_or(nowSeconds()));
    }

    if (!seen && (*action == "read" || *action == "favorite" || *action == "share")) {
        if (!G.TIMELINE_LOCAL_TABLE.is_array()) G.TIMELINE_LOCAL_TABLE = Json::array();
        G.TIMELINE_LOCAL_TABLE.push_back(makeLocalTimelineEntry(story, *action, nowSeconds()));
        if (isGuest()) guestLocalStorageMasterController("save timeline");
    }
    return true;
}

bool timelineRemoveEvent(const std::optional<std::string>& storyId, const std::optional<std::string>& action) {
    if (!canSendAsUser() || !storyId || !action || storyId->empty() || action->empty()) return false;
    return postForm(G.BACKEND_REQUEST_TIMELINE_REMOVE,
                    {{"mobileid", G.USER_NAME}, {"action", *action}, {"clusterid", *storyId}}) != 0;
}

tav::net::RequestId uploadGuestAction(const std::optional<std::string>& action,
                                      const std::optional<std::string>& target, const Json& timestamp,
                                      tav::net::Listener done) {
    auto seconds = timestampSeconds(timestamp);
    if (canSendAsUser() && action && target && seconds) {
        // Failures are reported as for any story action, then handed on.
        return postStoryAction(*action, *target, *seconds, [done = std::move(done)](const tav::net::Completion& c) {
            reportFailure(c);
            if (done) done(c);
        });
    }
    analyticsError("unable to log timeline event, invalid implicit upload param", false);
    return 0;
}

bool guestLocalStorageMasterController(const std::optional<std::string>& mode) {
    if (!mode) return true;
    const std::string& m = *mode;
    if (m == "load") {
        bool t = loadTimeline();
        bool s = loadSubjects();
        return t && s;
    }
    if (m == "load timeline") return loadTimeline();
    if (m == "load subjects") return loadSubjects();
    if (m == "save") {
        bool t = saveTimeline();
        bool s = saveSubjects();
        return t && s;
    }
    if (m == "save timeline") return saveTimeline();
    if (m == "save subjects") return saveSubjects();
    return false;
}

namespace tavrinutils {

bool markAsTappedSQL(const std::optional<std::string>& storyId) {
    if (!storyId || storyId->empty()) {
        analyticsEvent("User", "invalid params for mark as tapped");
        return false;
    }
    return insertArticleAlreadyReadSQL("cluster_tapped", storyId);
}

void markNotInterested(const std::optional<std::string>& storyId, const Json& story,
                       const std::optional<std::string>& sourceLabel, const LiftablePtr& lift) {
    if (!storyId || storyId->empty() || !story.is_object() || !sourceLabel) {
        analyticsEvent("User", "pull down menu invalid params for mark not interested");
        return;
    }
    displaySnackboxAlert("Temporary popup template", nullptr, "Marked as not interested", 2, lift);
    timelineLogEvent("hate", storyId, story);
    insertArticleAlreadyReadSQL("articles_hated", storyId);
    analyticsEvent("User", "hated tap " + *sourceLabel);
    if (G.DISLIKE_ACTION_HAPPENED == "no") {
        G.DISLIKE_ACTION_HAPPENED = "yes";
        savePreference("dislike_action_happened", "yes");
    }
}

void bookmark(const std::optional<std::string>& storyId, const Json& story,
              const std::optional<std::string>& sourceLabel, const LiftablePtr& lift) {
    if (!storyId || storyId->empty() || !story.is_object() || !sourceLabel) {
        analyticsEvent("User", "pull down menu invalid params for bookmark");
        return;
    }
    displaySnackboxAlert("Temporary popup template", nullptr, "Saved bookmark", 2.5, lift);
    timelineLogEvent("favorite", storyId, story);
    analyticsEvent("User", "bookmark added " + *sourceLabel);
}

} // namespace tavrinutils

} // namespace tavrin
