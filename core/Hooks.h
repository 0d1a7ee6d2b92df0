#pragma once
// The home screen's global hooks, by name.
//
// A screen registers its hooks while its module is loaded and unregisters
// them when it goes; the core calls a hook only when it is registered and
// answers whether it called it. A hook is stored with its signature; a call
// with another signature counts as "not there" (the call returns false), so
// a wrong guess never reaches a function with the wrong arguments. A hook
// may unregister itself (or others) while it runs: each call works on a copy.
//
// Signatures of the known hooks:
//   jsonForcePrependItemsToTab1     CompletionHook  (the launch summary's completion)
//   _redrawMenuCallback, _redrawRecommendedImplicit, _redrawRecommendedCallback,
//   _redrawRecommendedDecrement     RedrawHook      (origin, delay in ms)
//   _locationErrorCallback          LocationErrorHook (message, analytics text)
//   _renderLocalNewsAfterDownload, _removeItemsBeforeSceneDeletion   PlainHook

#include "platform/net/Http.h"

#include <any>
#include <functional>
#include <optional>
#include <string>

namespace tavrin::apphooks {

inline constexpr const char* kJsonForcePrependItemsToTab1 = "jsonForcePrependItemsToTab1";
inline constexpr const char* kRedrawMenuCallback = "_redrawMenuCallback";
inline constexpr const char* kRedrawRecommendedImplicit = "_redrawRecommendedImplicit";
inline constexpr const char* kRedrawRecommendedCallback = "_redrawRecommendedCallback";
inline constexpr const char* kRedrawRecommendedDecrement = "_redrawRecommendedDecrement";
inline constexpr const char* kLocationErrorCallback = "_locationErrorCallback";
inline constexpr const char* kRenderLocalNewsAfterDownload = "_renderLocalNewsAfterDownload";
inline constexpr const char* kRemoveItemsBeforeSceneDeletion = "_removeItemsBeforeSceneDeletion";

using CompletionHook = std::function<void(const tav::net::Completion&)>;
using RedrawHook = std::function<void(const std::string& origin, double delayMs)>;
using LocationErrorHook =
    std::function<void(const std::optional<std::string>& message, const std::optional<std::string>& analyticsText)>;
using PlainHook = std::function<void()>;

namespace detail {
void put(const std::string& name, std::any fn);
// A copy of the stored hook (empty any when none).
std::any get(const std::string& name);
} // namespace detail

// Registers (or replaces) a hook. An empty function or name registers nothing.
template <class Sig>
bool registerHook(const std::string& name, std::function<Sig> fn) {
    if (name.empty() || !fn) return false;
    detail::put(name, std::move(fn));
    return true;
}
inline bool registerHook(const std::string& name, CompletionHook fn) { return registerHook<void(const tav::net::Completion&)>(name, std::move(fn)); }
inline bool registerHook(const std::string& name, RedrawHook fn) { return registerHook<void(const std::string&, double)>(name, std::move(fn)); }
inline bool registerHook(const std::string& name, LocationErrorHook fn) {
    return registerHook<void(const std::optional<std::string>&, const std::optional<std::string>&)>(name, std::move(fn));
}
inline bool registerHook(const std::string& name, PlainHook fn) { return registerHook<void()>(name, std::move(fn)); }

// True when a hook of that name was registered.
bool unregisterHook(const std::string& name);
bool exists(const std::string& name);
// Forgets every hook (tests; a home screen tearing down uses unregisterHook).
void clear();

// Calls the hook when it is registered with exactly this signature; true
// when it was called.
template <class Sig, class... Args>
bool call(const std::string& name, Args&&... args) {
    std::any a = detail::get(name);
    auto* fn = std::any_cast<std::function<Sig>>(&a);
    if (!fn || !*fn) return false;
    (*fn)(std::forward<Args>(args)...);
    return true;
}

inline bool callCompletion(const std::string& name, const tav::net::Completion& c) {
    return call<void(const tav::net::Completion&)>(name, c);
}
inline bool callRedraw(const std::string& name, const std::string& origin, double delayMs = 0) {
    return call<void(const std::string&, double)>(name, origin, delayMs);
}
inline bool callLocationError(const std::string& name, const std::optional<std::string>& message,
                              const std::optional<std::string>& analyticsText) {
    return call<void(const std::optional<std::string>&, const std::optional<std::string>&)>(name, message,
                                                                                           analyticsText);
}
inline bool callPlain(const std::string& name) { return call<void()>(name); }

} // namespace tavrin::apphooks
