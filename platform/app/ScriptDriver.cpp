#include "platform/app/ScriptDriver.h"

#include "platform/app/Runtime.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

namespace tav::app {

ScriptDriver::ScriptDriver(Runtime& rt, std::ostream* log) : rt_(rt), log_(log) {}

void ScriptDriver::note(const Command& c, const std::string& what) {
    if (log_) *log_ << "script line " << c.line << ": " << what << "\n";
}

void ScriptDriver::drag(double x1, double y1, double x2, double y2, double ms) {
    auto& in = rt_.input();
    in.queueTouch(TouchPhase::Began, x1, y1);
    rt_.stepFrame();
    // One move per frame; the last one lands on the end point.
    int frames = std::max(1, static_cast<int>(std::ceil(ms / Loop::kFrameMs)));
    for (int i = 1; i <= frames; ++i) {
        double t = static_cast<double>(i) / frames;
        in.queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        rt_.stepFrame();
    }
    in.queueTouch(TouchPhase::Ended, x2, y2);
    rt_.stepFrame();
}

bool ScriptDriver::runCommand(const Command& c, std::string* err, bool* quit) {
    auto fail = [&](const std::string& msg) {
        if (err) *err = "script line " + std::to_string(c.line) + ": " + msg;
        return false;
    };
    auto& st = rt_.stage();
    switch (c.cmd) {
    case Cmd::Wait:
        rt_.step(c.nums[0]);
        break;
    case Cmd::Tap:
        rt_.input().queueTouch(TouchPhase::Began, c.nums[0], c.nums[1]);
        rt_.stepFrame();
        rt_.input().queueTouch(TouchPhase::Ended, c.nums[0], c.nums[1]);
        rt_.stepFrame();
        break;
    case Cmd::Drag:
        drag(c.nums[0], c.nums[1], c.nums[2], c.nums[3], c.nums[4]);
        break;
    case Cmd::Swipe: {
        // Across the middle 60% of the stage, through its centre.
        double w = st.contentWidth(), h = st.contentHeight();
        double cx = w / 2, cy = h / 2;
        const std::string& d = c.word;
        if (d == "left") drag(w * 0.8, cy, w * 0.2, cy, c.nums[0]);
        else if (d == "right") drag(w * 0.2, cy, w * 0.8, cy, c.nums[0]);
        else if (d == "up") drag(cx, h * 0.8, cx, h * 0.2, c.nums[0]);
        else drag(cx, h * 0.2, cx, h * 0.8, c.nums[0]);
        break;
    }
    case Cmd::Key:
        if (!rt_.backKey()) {
            if (rt_.device().profile().isAndroid()) {
                // Nobody took it: on Android the back key leaves the app.
                note(c, "back key not consumed: the app exits");
                rt_.exitApp();
                if (quit) *quit = true;
                break;
            }
            note(c, "back key not consumed by the app");
        }
        rt_.stepFrame();
        break;
    case Cmd::Shake:
        if (!rt_.shake()) note(c, "this device has no accelerometer shake");
        rt_.stepFrame();
        break;
    case Cmd::Suspend:
        rt_.suspendApp();
        break;
    case Cmd::Resume:
        rt_.resumeApp();
        rt_.stepFrame();
        break;
    case Cmd::Exit:
        rt_.exitApp();
        if (quit) *quit = true;
        break;
    case Cmd::LowMemory:
        rt_.lowMemory();
        rt_.stepFrame();
        break;
    case Cmd::Rotate:
        rt_.rotate(c.word);
        rt_.stepFrame();
        break;
    case Cmd::Alert: {
        std::string e;
        if (!rt_.answerAlert(static_cast<int>(c.nums[0]), &e)) return fail("alert: " + e);
        rt_.stepFrame();
        break;
    }
    case Cmd::Type: {
        std::string e;
        if (!rt_.typeText(c.word, &e)) return fail("type: " + e);
        rt_.stepFrame();
        break;
    }
    case Cmd::Location:
        rt_.setLocation(c.nums[0], c.nums[1]);
        rt_.stepFrame();
        break;
    case Cmd::LocationError:
        rt_.setLocationError(static_cast<int>(c.nums[0]));
        rt_.stepFrame();
        break;
    case Cmd::Network: {
        // The device's connection as the platform reports it.
        auto n = rt_.device().network();
        if (c.word == "online") n.connected = true;
        else if (c.word == "offline") n.connected = false;
        else if (c.word == "mobile") n.connected = true, n.mobile = true;
        else n.connected = true, n.mobile = false;
        rt_.device().setNetwork(n);
        rt_.stepFrame();
        break;
    }
    case Cmd::Screenshot: {
        std::string e;
        if (!rt_.screenshot(c.word, &e)) return fail("screenshot: " + e);
        break;
    }
    case Cmd::Dump: {
        std::string e;
        if (!rt_.dumpToFile(c.word, &e)) return fail("dump: " + e);
        break;
    }
    case Cmd::Quit:
        if (quit) *quit = true;
        break;
    }
    return true;
}

DriverResult ScriptDriver::run(const ParsedScript& script) {
    DriverResult r;
    if (!script.ok()) {
        r.ok = false;
        r.error = script.error;
        return r;
    }
    for (const auto& c : script.commands) {
        if (stopRequested && stopRequested()) {
            r.quit = true;
            break;
        }
        bool quit = false;
        std::string err;
        if (!runCommand(c, &err, &quit)) {
            r.ok = false;
            r.error = err;
            return r;
        }
        if (quit) {
            r.quit = true;
            break;
        }
    }
    return r;
}

} // namespace tav::app
