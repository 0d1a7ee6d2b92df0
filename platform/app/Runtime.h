#pragma once
// The assembled engine: one Runtime owns every platform service of a run and
// installs each as its module's current() for as long as it lives.
//
// Construction order (destruction is the reverse): device, clock (virtual or wall),
// loop, stage (content size from the device profile; pixel scale = pixel
// width / content width), tweens, input dispatcher, file system (documents,
// caches and tmp under the data dir; the resource dir as given), then the
// services that sit on those. The destructor clears every current() it set,
// so a test can build a fresh Runtime after the last one is gone. Only one
// Runtime may live at a time.
//
// start() runs the app's entry function once, under the loop's guard (an
// exception goes to the uncaught-error listener and the run goes on with
// whatever the entry built), then sends "applicationStart".
//
// The device actions (rotate, suspend, back key, shake...) are here rather
// than in a runner, so the window runner and the script driver do the same
// thing for the same gesture.

#include "platform/anim/Tween.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/fs/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

#include <nlohmann/json.hpp>

namespace tav::native {
class Native;
}
namespace tav::device {
class Device;
}
namespace tav::screens {
class ScreenManager;
}
namespace tav::location {
class Location;
}
namespace tav::analytics {
class Analytics;
}
namespace tav::social {
class Facebook;
}
namespace tav::audio {
class Audio;
}
namespace tav::net {
class Http;
class FakeTransport;
class Reachability;
class NetworkStatus;
}

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tav {

class Runtime;
using AppEntry = std::function<void(Runtime&)>;

struct RuntimeOptions {
    std::string device = "iphone5";   // a device profile id; unknown ids fall back to iphone5
    // documents/, caches/ and tmp/ go under it; empty = a fresh temporary
    // directory that the runtime removes when it is destroyed.
    std::string dataDir;
    std::string resourcesDir = "resources";
    // The backend root as given on the command line (the app's settings
    // module reads it); empty = the settings' own default.
    std::string backend;
    bool virtualTime = true;   // VirtualClock (tests) or WallClock (runs)
    bool headless = true;
    // Pango text metrics (true) or the fixed metrics tests can reason about.
    bool pangoText = true;
    // Stand-ins append what the app asked of them as JSON lines in the data
    // dir (runs); otherwise they keep it in memory only (tests).
    bool logToDataDir = false;
    // libcurl (runs) or a FakeTransport the test answers. libcurl on the
    // virtual clock takes no virtual time: each drain of the loop's posted
    // completions first waits (in wall time) for the requests in flight.
    bool realNetwork = false;
    // Tests: new analytics client ids come from this fixed sequence instead
    // of the system's random source.
    std::optional<std::uint64_t> clientIdSeed;
};

// Makes `dataDir` and its documents/, caches/ and tmp/ (mode 0700 where it
// creates them) and checks that a file can be made in each. False, with why,
// when one cannot be made or written: a run there would save nothing.
bool prepareDataDir(const std::string& dataDir, std::string* why);

// Where the app's start-up module registers its entry function, so the
// executable can find it without knowing the app.
void setAppEntry(AppEntry entry);
const AppEntry& appEntry();

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();

    const RuntimeOptions& options() const { return opts_; }
    const std::string& dataDir() const { return dataDir_; }

    Clock& clock() { return *clock_; }
    // Null on the wall clock.
    VirtualClock* virtualClock() { return vclock_; }
    Loop& loop() { return *loop_; }
    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() { return stage_; }
    anim::Tweens& tweens() { return *tweens_; }
    input::Dispatcher& input() { return *input_; }
    fs::FileSystem& files() { return *files_; }
    screens::ScreenManager& screens();
    native::Native& native();
    location::Location& location();
    analytics::Analytics& analytics();
    social::Facebook& facebook();
    audio::Audio& audio();
    net::Http& http();
    net::Reachability& reachability();
    net::NetworkStatus& networkStatus();
    // The fake transport the test answers; null with realNetwork.
    net::FakeTransport* fakeTransport();

    // Called after every frame the runtime runs, suspended or not (the
    // window runner pumps its events and presents here).
    std::function<void()> onFrame;

    device::Device& device() { return *device_; }
    // Device pixels of the stage in its current orientation.
    int pixelWidth() const;
    int pixelHeight() const;
    // "portrait", "landscapeLeft", ...
    std::string orientation() const;

    // Runs the entry (or the registered appEntry() when none is given) once.
    void start(const AppEntry& entry = {});
    bool started() const { return started_; }

    // Lets `ms` of loop time pass: advance() on the virtual clock; on the
    // wall clock, frames at 60 fps with sleeps in between.
    void step(double ms);
    // One frame (kFrameMs on the virtual clock).
    void stepFrame() { step(Loop::kFrameMs); }

    // --- device actions -------------------------------------------------
    // Sends "applicationSuspend", then stops frames, timers and tweens.
    void suspendApp();
    // Starts the loop again, then sends "applicationResume".
    void resumeApp();
    void exitApp();            // "applicationExit"
    void lowMemory();
    // Back key down and up; true when the app consumed it.
    bool backKey();
    // An accelerometer shake; false (nothing sent) on a device without one.
    bool shake();
    // Turns the device: the content size swaps between portrait and
    // landscape, then resize (when the size changed) and orientation are
    // sent. Unknown names are refused (false).
    bool rotate(const std::string& orientation);
    // Answers the shown native alert with button `index` (from 1), or closes
    // it without a button when index <= 0. False when none is shown or it
    // has no such button.
    bool answerAlert(int index, std::string* err);
    // The keyboard: into the native text field that has the focus.
    bool typeText(const std::string& text, std::string* err);
    // A fix (or an error) from the location service.
    void setLocation(double lat, double lon);
    void setLocationError(int code);

    // --- looking at it ------------------------------------------------------
    // The display tree: kind, name, x, y, width, height, alpha, visible,
    // bounds (content points), text / path, children; plus the current,
    // previous and missing screens, the open alert, the status bar and the
    // text field with the keyboard focus.
    nlohmann::json dumpTree() const;
    bool dumpToFile(const std::string& path, std::string* err) const;
    // The whole stage at device pixels, background included, into a PNG of
    // exactly that name.
    bool screenshot(const std::string& path, std::string* err);
    // The stage as shown: background painted, at `pixelScale` pixels per
    // content point, into `target` (resized to fit).
    void renderFrame(Bitmap& target, double pixelScale);

    // Exceptions that escaped the entry or a callback so far (the loop
    // prints those that no listener handled).
    std::size_t uncaughtErrors() const { return loop_->uncaughtCount(); }

private:
    struct Services;
    void applyCapabilities();
    RuntimeOptions opts_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<device::Device> device_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* vclock_ = nullptr;
    std::unique_ptr<Loop> loop_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<anim::Tweens> tweens_;
    std::unique_ptr<input::Dispatcher> input_;
    std::unique_ptr<fs::FileSystem> files_;
    std::unique_ptr<Services> services_;
    double pixelScale_ = 1;
    bool started_ = false;
};

} // namespace tav
