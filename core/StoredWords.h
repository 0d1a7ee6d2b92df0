#pragma once
// The stored words the app compares in many places, each with one name: the
// account states of USER_LOGGED_IN and the platform words of DEVICE_TYPE,
// and the predicates that read them.

#include <string>

namespace tavrin::words {

// USER_LOGGED_IN
inline constexpr const char* kGuest = "guest";
inline constexpr const char* kPending = "pending";          // a device account, not yet confirmed
inline constexpr const char* kUserLoggedIn = "user logged in";

// DEVICE_TYPE
inline constexpr const char* kAndroid = "android";
inline constexpr const char* kIos = "ios";
inline constexpr const char* kOsX = "os x";

} // namespace tavrin::words

namespace tavrin {

// USER_LOGGED_IN is "guest" / "pending" / "user logged in".
bool isGuest();
bool isPending();
bool isUserLoggedIn();

// DEVICE_TYPE is "android" / "ios" / "os x".
bool isAndroid();
bool isIos();
bool isOsX();

} // namespace tavrin
