#pragma once
// checkForBootAlerts: the start-up prompts shown at chosen start counts.
// At most one native alert per call, the first rule that applies winning:
//   rating   - from the 5th start while the store rating is enabled by the
//              version policy, not yet answered and possible on the device;
//   account  - at start 7 and again at 23, for a registered user with no
//              Facebook link: suggests saving the account;
//   explore  - at start 17 while the topic chooser was never shown.
// What was asked lives in the preferences ("ask_to_rate_already"), so the
// prompts keep no state of their own. Follow-up alerts of the rating
// question come 450 ms after its answer (on the loop's clock). Screens are
// opened by name through the screen manager.

#include <string>

namespace tavrin::tavrinutils {

// The start count as a decimal text (BOOT_COUNTER) or a number; a text that
// is not a number does nothing.
void checkForBootAlerts(const std::string& startCount);
void checkForBootAlerts(double startCount);

} // namespace tavrin::tavrinutils
