#include "core/StoredWords.h"

#include "core/Globals.h"

namespace tavrin {

bool isGuest() { return G.USER_LOGGED_IN == words::kGuest; }
bool isPending() { return G.USER_LOGGED_IN == words::kPending; }
bool isUserLoggedIn() { return G.USER_LOGGED_IN == words::kUserLoggedIn; }

bool isAndroid() { return G.DEVICE_TYPE == words::kAndroid; }
bool isIos() { return G.DEVICE_TYPE == words::kIos; }
bool isOsX() { return G.DEVICE_TYPE == words::kOsX; }

} // namespace tavrin
