#pragma once
// The glue between the app and the platform's Runtime: installApp()
// registers the app's entry with tav::setAppEntry. The entry, run once by
// the Runtime, points the core's seams at that Runtime's services (device
// profile, screen manager, sounds, native status bar, analytics errors),
// takes the backend root from the command line (--backend), fills the
// start-up services from the app's modules and runs the start-up sequence.

namespace tav {
class Runtime;
}

namespace tavrin {

void installApp();
// What the registered entry runs (tests call it with a Runtime of their own).
void appEntry(tav::Runtime& runtime);

} // namespace tavrin
