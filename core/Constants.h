#pragma once
// The constants set once at start-up, the per-user defaults run at start-up
// and at every account switch, and the theme colours.

#include <string>

namespace tavrin {

void setGlobalConstants();
// mode "boot" keeps USER_NAME; an account switch passes "".
void setDefaultVariablesWhenSwitchingUsers(const std::string& mode = "");
void loadThemeColors();

namespace tavrinutils {
void setDefaultColors();
} // namespace tavrinutils

} // namespace tavrin
