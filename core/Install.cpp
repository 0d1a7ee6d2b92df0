/*
 * Hands the command-line backend to the settings, then starts the app.
 */
#include "core/Install.h"

#include "core/Main.h"
#include "core/Settings.h"

#include "platform/app/Runtime.h"

namespace tavrin {

void appEntry(tav::Runtime& runtime) {
    // Comes before run so that start-up already finds the override.
    if (!runtime.options().backend.empty()) settings::setOverride(settings::kBackendRoot, runtime.options().backend);
    main::run();
}

void installApp() { tav::setAppEntry([](tav::Runtime& rt) { appEntry(rt); }); }

} // namespace tavrin
