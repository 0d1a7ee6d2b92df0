#pragma once
// The glue between the app and the platform's Runtime: installApp()
// registers the app's entry with tav::setAppEntry. The entry, run once by
// the Runtime (whose services the app reaches through their current()
// accessors), takes the backend root from the command line (--backend) and
// runs the start-up sequence.

namespace tav {
class Runtime;
}

namespace tavrin {

void installApp();
// What the registered entry runs (tests call it with a Runtime of their own).
void appEntry(tav::Runtime& runtime);

} // namespace tavrin
