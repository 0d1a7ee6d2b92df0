#pragma once
// The core's calls up to the home screen: one typed record with a member per
// hook. The home screen fills the members when it is created and clears
// them (homeHooks() = {}) when it is destroyed; an empty member means "not
// there" and the core then goes on without it.
//
// callHome copies the hook before calling it, so a hook may clear itself
// (or the whole record) while it runs.

#include "platform/net/Completion.h"

#include <functional>
#include <optional>
#include <string>

namespace tavrin {

struct HomeHooks {
    // The launch summary's completion.
    std::function<void(const tav::net::Completion&)> jsonForcePrependItemsToTab1;
    // Redraws: (origin, delay in ms).
    using Redraw = std::function<void(const std::string& origin, double delayMs)>;
    Redraw _redrawMenuCallback;
    Redraw _redrawRecommendedImplicit;
    Redraw _redrawRecommendedCallback;
    Redraw _redrawRecommendedDecrement;
    // A location failure: (message for the user, analytics text).
    std::function<void(const std::optional<std::string>& message, const std::optional<std::string>& analyticsText)>
        _locationErrorCallback;
    std::function<void()> _renderLocalNewsAfterDownload;
    std::function<void()> _removeItemsBeforeSceneDeletion;
};

HomeHooks& homeHooks();

// Calls homeHooks().*hook with `args` when it is set; true when it was called.
template <class Fn, class... Args>
bool callHome(Fn HomeHooks::*hook, Args&&... args) {
    Fn fn = homeHooks().*hook;
    if (!fn) return false;
    fn(std::forward<Args>(args)...);
    return true;
}

} // namespace tavrin
