/*
 * Wires clock, loop, stage, input, files and services into one running app, and turns outside
 * actions into events for it. The constructor builds each part on the ones before it and publishes
 * it through its module's setCurrent(); the destructor unpublishes and frees them the other way
 * round. Time enters through step(), which drives the loop by the virtual or the wall clock.
 * Actions such as the back key reach the dispatcher inside loop_->guard(), so an exception in an
 * app handler does not end the run. The dump and render methods read the stage that those events
 * change.
 */
#include "platform/app/Runtime.h"

#include "platform/display/Image.h"
#include "platform/display/Text.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/location/Location.h"
#include "platform/native/Native.h"
#include "platform/render/Capture.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"
#include "platform/screens/ScreenManager.h"
#include "platform/social/Facebook.h"
#include "platform/native/TextField.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tav {

namespace {

// Set as the constructor's last step and cleared by the destructor, so current() does not hand out
// this Runtime while it is half built. Not owning.
Runtime* gCurrent = nullptr;

// A function-local static is built on first use, so an entry can be registered during static
// initialisation, whatever order the translation units start in.
AppEntry& entrySlot() {
    static AppEntry e;
    return e;
}

// mkdtemp() replaces the X's in place, hence the writable copy of the path. An empty result means
// the directory could not be made.
std::string makeTempDataDir() {
    auto base = std::filesystem::temp_directory_path() / "tavrin-runtime-XXXXXX";
    std::string tmpl = base.string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// mkdir -p with mode 0700 for the levels it makes.
bool makeDirs(const std::filesystem::path& p, std::string* why) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) return true;
    // exists() follows links, so a dangling symlink looks absent to it; is_symlink() catches that
    // case and refuses it before mkdir.
    if (std::filesystem::exists(p, ec) || std::filesystem::is_symlink(p, ec)) {
        *why = "'" + p.string() + "' is not a directory";
        return false;
    }
    // Parents first, by recursion. The comparison with p stops it at the root, whose parent_path()
    // is itself.
    if (p.has_parent_path() && p.parent_path() != p && !makeDirs(p.parent_path(), why)) return false;
    // EEXIST is accepted because another process may create the same level between the check above
    // and this call.
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = "cannot create '" + p.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// A file can be made, written and removed in `dir`.
bool canWriteIn(const std::string& dir, std::string* why) {
    std::string probe = dir + "/.write-check-XXXXXX";
    int fd = ::mkstemp(probe.data());
    bool ok = fd >= 0 && ::write(fd, "x", 1) == 1;
    // Saved now, since the close() and unlink() below may overwrite errno before the message is
    // built.
    int err = errno;
    if (fd >= 0) {
        // close() comes first in the expression so that it runs even when the write failed; a
        // failing close also counts as not writable.
        ok = ::close(fd) == 0 && ok;
        ::unlink(probe.c_str());
    }
    if (!ok) *why = "cannot write in '" + dir + "': " + std::strerror(err);
    return ok;
}

} // namespace

bool prepareDataDir(const std::string& dataDir, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    if (dataDir.empty()) {
        *why = "no directory given";
        return false;
    }
    const auto roots = fs::Roots::under(dataDir, "");
    // Stops at the first directory that fails and leaves those already made in place. `why` then
    // describes that one only.
    for (const std::string* d : {&roots.documents, &roots.caches, &roots.temporary})
        if (!makeDirs(*d, why) || !canWriteIn(*d, why)) return false;
    return true;
}

// Declared in the order they are made; destroyed in reverse.
struct Runtime::Services {
    Services(Stage& stage, Loop& loop, anim::Tweens& tweens, input::Dispatcher& input, bool realNetwork)
        : screens(stage, loop, tweens, &input),
          transport(realNetwork ? std::shared_ptr<net::Transport>(std::make_shared<net::CurlTransport>())
                                : std::shared_ptr<net::Transport>(std::make_shared<net::FakeTransport>(loop))),
          fake(realNetwork ? nullptr : static_cast<net::FakeTransport*>(transport.get())),
          http(loop, transport),
          reachability(loop, transport),
          status(loop) {}
    screens::ScreenManager screens;
    Renderer renderer;
    std::shared_ptr<net::Transport> transport;
    // Borrowed from `transport`, which keeps the object alive.
    net::FakeTransport* fake;
    net::Http http;
    net::Reachability reachability;
    net::NetworkStatus status;
    native::Native native;
    location::Location location;
    analytics::Analytics analytics;
    social::Facebook facebook;
    audio::Audio audio;
};

void setAppEntry(AppEntry entry) { entrySlot() = std::move(entry); }
const AppEntry& appEntry() { return entrySlot(); }

Runtime* Runtime::current() { return gCurrent; }

Runtime::Runtime(RuntimeOptions options) : opts_(std::move(options)) {
    dataDir_ = opts_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempDataDir();
        // Stays false when the caller named a directory or none could be made, so the destructor
        // deletes only a directory created here.
        ownsDataDir_ = !dataDir_.empty();
    }

    device_ = device::Device::create(opts_.device);
    if (!device_) {
        std::cerr << "unknown device '" << opts_.device << "', using iphone5\n";
        device_ = device::Device::create("iphone5");
    }
    device::Device::setCurrent(device_.get());

    if (opts_.virtualTime) {
        auto vc = std::make_unique<VirtualClock>();
        // Taken before the move: ownership passes to clock_, but the object stays at the same
        // address, so vclock_ remains usable. It stays null on the wall clock, which is how step()
        // tells the two apart.
        vclock_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<WallClock>();
    }
    loop_ = std::make_unique<Loop>(*clock_);
    Loop::setCurrent(loop_.get());

    pixelScale_ = device_->scale();
    stage_ = Stage::create(device_->contentWidth(), device_->contentHeight());
    stage_->setPixelScale(pixelScale_);
    Stage::setCurrent(stage_.get());
    // The scale is static state of Image, not of this Runtime, which is why the destructor has to
    // put it back to 1.
    Image::setContentScale(pixelScale_);
    if (opts_.pangoText) PangoTextMetrics::install();

    tweens_ = std::make_unique<anim::Tweens>(*loop_);
    anim::Tweens::setCurrent(tweens_.get());
    input_ = std::make_unique<input::Dispatcher>(*stage_, *loop_);
    input::Dispatcher::setCurrent(input_.get());
    files_ = std::make_unique<fs::FileSystem>(fs::Roots::under(dataDir_, opts_.resourcesDir), clock_.get());
    fs::FileSystem::setCurrent(files_.get());

    // Services keep references to the stage, loop, tweens and input made above, so this cannot
    // move earlier, and ~Runtime() must drop services_ before them.
    services_ = std::make_unique<Services>(*stage_, *loop_, *tweens_, *input_, opts_.realNetwork);
    screens::ScreenManager::setCurrent(&services_->screens);
    net::Http::setCurrent(&services_->http);
    net::Reachability::setCurrent(&services_->reachability);
    net::NetworkStatus::setCurrent(&services_->status);
    native::Native::setCurrent(&services_->native);
    location::Location::setCurrent(&services_->location);
    analytics::Analytics::setCurrent(&services_->analytics);
    social::Facebook::setCurrent(&services_->facebook);
    audio::Audio::setCurrent(&services_->audio);
    if (opts_.clientIdSeed) services_->analytics.seedClientIds(*opts_.clientIdSeed);
    if (opts_.virtualTime && opts_.realNetwork) {
        // A network that takes no virtual time: before completions are
        // handed out, every request in flight finishes (in wall time, each
        // bounded by its time-out), so a reply arrives at the first drain
        // after its request on a fast machine and a slow one alike.
        loop_->setBeforeDrain([t = services_->transport.get(), warned = false]() mutable {
            // The flag lives in the mutable lambda, so the message is printed once per Runtime
            // however many drains time out.
            if (!t->waitIdle() && !warned) {
                warned = true;
                std::cerr << "network: a request is still running past its time-out; the run goes on\n";
            }
        });
    }
    applyCapabilities();
    services_->native.statusBar().setHeight(device_->statusBarHeight());
    // The order matters: stage, status bar and open alert already have the new geometry when app
    // handlers run. A turn that keeps the size sends the orientation event alone. The lambda uses
    // services_, so the destructor detaches it before freeing them.
    device_->setOrientationListener([this](const device::OrientationChange& c) {
        stage_->setContentSize(device_->contentWidth(), device_->contentHeight());
        services_->native.statusBar().setHeight(device_->statusBarHeight());
        services_->native.alerts().relayout();  // an open alert follows the new stage size
        loop_->guard([&] {
            if (c.resized) input_->sendResize();
            input_->sendOrientation({device::orientationWord(c.to)});
        });
    });
    device_->setNetworkListener([this](const device::NetworkStatus& n) {
        services_->status.set({n.connected, n.mobile});
    });
    // The listener above reports changes; this copies the state the device starts with, so the
    // status is right before the first change.
    services_->status.set({device_->network().connected, device_->network().mobile});
    // Without this option no log file is set here. All the logs go to dataDir_ itself, beside the
    // documents, caches and temporary folders.
    if (opts_.logToDataDir) {
        services_->native.setLogDirectory(dataDir_);
        services_->location.setLogFile(dataDir_ + "/location.jsonl");
        services_->analytics.setLogFile(dataDir_ + "/analytics.jsonl");
        services_->facebook.setLogFile(dataDir_ + "/facebook.jsonl");
        services_->audio.setLogFile(dataDir_ + "/audio.jsonl");
    }
    gCurrent = this;
}

Runtime::~Runtime() {
    if (gCurrent == this) gCurrent = nullptr;
    // The hook holds a raw pointer to the transport, which dies with services_ below.
    loop_->setBeforeDrain(nullptr);
    // Services first: they hold on to the loop, stage and files.
    audio::Audio::setCurrent(nullptr);
    social::Facebook::setCurrent(nullptr);
    analytics::Analytics::setCurrent(nullptr);
    location::Location::setCurrent(nullptr);
    native::Native::setCurrent(nullptr);
    net::NetworkStatus::setCurrent(nullptr);
    net::Reachability::setCurrent(nullptr);
    net::Http::setCurrent(nullptr);
    screens::ScreenManager::setCurrent(nullptr);
    // Both listeners capture `this` and reach into services_, so they are removed while it still
    // exists.
    device_->setOrientationListener(nullptr);
    device_->setNetworkListener(nullptr);
    services_.reset();
    fs::FileSystem::setCurrent(nullptr);
    files_.reset();
    input::Dispatcher::setCurrent(nullptr);
    input_.reset();
    anim::Tweens::setCurrent(nullptr);
    tweens_.reset();
    Image::setContentScale(1);
    TextMetrics::setCurrent(nullptr);
    Stage::setCurrent(nullptr);
    // Drops only this Runtime's share: the stage is a shared_ptr, and a holder of a copy from
    // stagePtr() keeps it alive.
    stage_.reset();
    Loop::setCurrent(nullptr);
    loop_.reset();
    // After the loop and the file system, which were both built on this clock.
    clock_.reset();
    device::Device::setCurrent(nullptr);
    device_.reset();
    if (ownsDataDir_) {
        // With an error_code, a file that cannot be removed is reported there instead of thrown
        // out of the destructor; the result is ignored.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

// Rounded, not cut off: a content width of 375 at scale 2.34375 is 878.9, which gives 879 pixels
// where a plain cast would give 878.
int Runtime::pixelWidth() const { return static_cast<int>(std::lround(stage_->contentWidth() * pixelScale_)); }
int Runtime::pixelHeight() const { return static_cast<int>(std::lround(stage_->contentHeight() * pixelScale_)); }

void Runtime::start(const AppEntry& entry) {
    if (started_) return;
    // Set before the entry runs, so a start() called from inside the entry returns at once.
    started_ = true;
    const AppEntry& fn = entry ? entry : appEntry();
    // The entry and the event have separate guards: if the entry throws, "applicationStart" is
    // still sent. It is also sent when there is no entry at all.
    if (fn) loop_->guard([&] { fn(*this); });
    loop_->guard([&] { input_->sendSystem({"applicationStart", ""}); });
}

// On the virtual clock this returns as soon as the loop has processed the time; on the wall clock
// it blocks for about `ms`. A negative `ms` counts as 0.
void Runtime::step(double ms) {
    if (ms < 0) ms = 0;
    if (vclock_) {
        if (!onFrame) {
            loop_->advance(ms);
            return;
        }
        // Frame by frame, so the hook sees each one.
        double left = ms;
        // A step of 2.5 frames runs as 1, 1 and 0.5 frames with three hook calls. The small
        // tolerance keeps a rounding remainder from becoming an extra, almost empty frame. With
        // `ms` at 0 the hook is not called.
        while (left > 1e-9) {
            double d = std::min(left, Loop::kFrameMs);
            loop_->advance(d);
            left -= d;
            onFrame();
        }
        return;
    }
    // Wall clock: a frame every kFrameMs until `ms` has passed.
    using namespace std::chrono;
    const auto begin = steady_clock::now();
    const auto end = begin + duration_cast<steady_clock::duration>(duration<double, std::milli>(ms));
    auto next = begin;
    // The body comes before the test, so even step(0) runs one frame on the wall clock.
    do {
        loop_->runFrame();
        if (onFrame) onFrame();
        // Counted from the previous due time, not from now, so delays do not add up. After a slow
        // frame `next` lies in the past, the sleep is skipped and frames follow directly until the
        // schedule is met.
        next += duration_cast<steady_clock::duration>(duration<double, std::milli>(Loop::kFrameMs));
        // Capped at `end`, so the last sleep does not run past the requested time.
        auto wake = std::min(next, end);
        if (wake > steady_clock::now()) std::this_thread::sleep_until(wake);
    } while (steady_clock::now() < end);
}

void Runtime::suspendApp() {
    // A second suspend sends nothing, so suspend and resume events come in pairs. The event goes
    // out before loop_->suspend() so that handlers still run with the loop going.
    if (loop_->suspended()) return;
    loop_->guard([&] { input_->sendSystem({"applicationSuspend", ""}); });
    loop_->suspend();
}

void Runtime::resumeApp() {
    if (!loop_->suspended()) return;
    // The loop runs again first, so a handler finds it active when it starts timers or tweens.
    loop_->resume();
    loop_->guard([&] { input_->sendSystem({"applicationResume", ""}); });
}

// Only tells the app; the loop keeps its state, and ending the run is left to the caller.
void Runtime::exitApp() {
    loop_->guard([&] { input_->sendSystem({"applicationExit", ""}); });
}

void Runtime::lowMemory() {
    loop_->guard([&] { input_->sendMemoryWarning(); });
}

// Only the answer to "up" counts. If the "down" handler throws, the guard ends the block: "up" is
// not sent and the result stays false.
bool Runtime::backKey() {
    bool consumed = false;
    loop_->guard([&] {
        input_->sendKey("back", "down");
        consumed = input_->sendKey("back", "up");
    });
    return consumed;
}

// Needs both an accelerometer and shake support in the profile. True means the event was sent, not
// that the app reacted to it.
bool Runtime::shake() {
    const auto& caps = device_->capabilities();
    if (!caps.accelerometer || !caps.shake) return false;
    input::AccelerometerEvent e;
    e.x = 1.5, e.y = 1.5, e.z = -1.0;
    e.isShake = true;
    loop_->guard([&] { input_->sendAccelerometer(e); });
    return true;
}

bool Runtime::rotate(const std::string& o) {
    // An unknown name is refused before the device is touched, so the stage keeps its size and no
    // event goes out.
    auto parsed = device::parseOrientation(o);
    if (!parsed) return false;
    device_->setOrientation(*parsed);   // the listener resizes the stage and tells the app
    return true;
}

std::string Runtime::orientation() const { return device_->orientationWord(); }

// The native stand-ins and the location service can do what the profile says.
void Runtime::applyCapabilities() {
    const auto& d = device_->capabilities();
    // A reference into the native service, so the assignments below take effect there directly.
    // The constructor calls this once the services exist and before start() can run app code.
    auto& n = services_->native.capabilities();
    n.mail = d.mail;
    n.sms = d.sms;
    n.androidShare = d.androidShare;
    n.shareSheet = d.shareSheet;
    n.postingServices = d.postingServices;
    n.readerSheet = d.readerSheet;
    n.readerMode = d.readerMode;
    n.storeRatingPopup = d.storeRatingPopup;
    n.clipboard = d.clipboard;
    n.photoLibrary = d.photoLibrary;
    services_->location.setAvailable(d.locationSource);
}

native::Native& Runtime::native() { return services_->native; }
location::Location& Runtime::location() { return services_->location; }
analytics::Analytics& Runtime::analytics() { return services_->analytics; }
social::Facebook& Runtime::facebook() { return services_->facebook; }
audio::Audio& Runtime::audio() { return services_->audio; }

void Runtime::setLocation(double lat, double lon) {
    // Guarded like the input events, so an exception thrown while the fix is handed on stays
    // inside the loop.
    loop_->guard([&] { services_->location.setFix(lat, lon); });
}

void Runtime::setLocationError(int code) {
    loop_->guard([&] { services_->location.setError(code); });
}

screens::ScreenManager& Runtime::screens() { return services_->screens; }
net::Http& Runtime::http() { return services_->http; }
net::Reachability& Runtime::reachability() { return services_->reachability; }
net::NetworkStatus& Runtime::networkStatus() { return services_->status; }
net::FakeTransport* Runtime::fakeTransport() { return services_->fake; }

bool Runtime::answerAlert(int index, std::string* err) {
    auto& alerts = services_->native.alerts();
    // Checked first so that the caller can tell "nothing is shown" from "no such button". An index
    // of 0 or below closes the alert without choosing a button; 1 is the first button.
    const native::AlertInfo* shown = alerts.current();
    if (!shown) {
        if (err) *err = "no alert is shown";
        return false;
    }
    bool ok = false;
    loop_->guard([&] { ok = index <= 0 ? alerts.closeWithoutButton() : alerts.answer(index); });
    if (!ok && err) *err = "the alert has no button " + std::to_string(index);
    return ok;
}

bool Runtime::typeText(const std::string& text, std::string* err) {
    bool ok = false;
    // The focused field is found through TextField's static state, so no service object is
    // involved.
    loop_->guard([&] { ok = native::TextField::typeText(text); });
    if (!ok && err) *err = "no text field has the keyboard focus";
    return ok;
}

namespace {

// Calls itself for each child, in the group's own order. Only groups get a "children" key; an
// empty group has an empty array there, so it can be told from a leaf.
nlohmann::json nodeJson(const Node& n) {
    nlohmann::json j;
    j["kind"] = kindName(n.kind());
    j["name"] = n.name();
    j["x"] = n.x();
    j["y"] = n.y();
    j["width"] = n.width();
    j["height"] = n.height();
    j["alpha"] = n.alpha();
    j["visible"] = n.visible();
    Bounds b = n.contentBounds();
    j["bounds"] = {b.xMin, b.yMin, b.xMax, b.yMax};
    // The static_cast below relies on both kinds being implemented by Text.
    if (n.kind() == NodeKind::Text || n.kind() == NodeKind::EmbossedText)
        j["text"] = static_cast<const Text&>(n).text();
    if (n.kind() == NodeKind::Image) j["path"] = static_cast<const Image&>(n).path();
    // Tests the class rather than the kind, so the stage passed in by dumpTree() and other classes
    // derived from Group get their children listed too.
    if (auto* g = dynamic_cast<const Group*>(&n)) {
        auto& kids = j["children"] = nlohmann::json::array();
        for (const auto& c : g->children()) kids.push_back(nodeJson(*c));
    }
    return j;
}

} // namespace

// Reads state without running the loop, so two dumps with nothing in between agree. Focus and
// alert are written as null when absent, which keeps their keys present for a reader.
nlohmann::json Runtime::dumpTree() const {
    nlohmann::json j;
    j["device"] = opts_.device;
    j["contentWidth"] = stage_->contentWidth();
    j["contentHeight"] = stage_->contentHeight();
    j["pixelScale"] = pixelScale_;
    j["orientation"] = orientation();
    j["time"] = loop_->now();
    const auto& sm = services_->screens;
    j["screen"] = sm.currentScreen();
    j["previousScreen"] = sm.previousScreen();
    j["overlay"] = sm.overlay();
    j["missingScreens"] = sm.missingRequests();
    auto& bar = services_->native.statusBar();
    j["statusBar"] = {{"style", bar.style()}, {"height", bar.height()}};
    if (auto* f = native::TextField::keyboardFocus()) {
        j["keyboardFocus"] = {{"name", f->name()}, {"text", f->text()}};
    } else {
        j["keyboardFocus"] = nullptr;
    }
    if (auto* a = services_->native.alerts().current()) {
        j["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
    } else {
        j["alert"] = nullptr;
    }
    j["root"] = nodeJson(*stage_);
    return j;
}

namespace {

// Scripts name output files freely ("out/home.png"): make the folder.
void makeParent(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent and needs no folder. A failure is ignored here because
    // opening the file afterwards fails and is reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

} // namespace

bool Runtime::dumpToFile(const std::string& path, std::string* err) const {
    makeParent(path);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        if (err) *err = "cannot write '" + path + "'";
        return false;
    }
    f << dumpTree().dump(2) << "\n";
    // Closing flushes the buffer, so a full disk shows up in the check below instead of being lost
    // in the stream's destructor.
    f.close();
    if (!f) {
        if (err) *err = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

// The bitmap is reallocated only when its size differs, so a caller can pass the same one for each
// frame. The fill covers every visible pixel, so nothing of the last frame remains. At least 1 x 1
// pixel, even for a tiny scale.
void Runtime::renderFrame(Bitmap& target, double scale) {
    int w = std::max(1, static_cast<int>(std::lround(stage_->contentWidth() * scale)));
    int h = std::max(1, static_cast<int>(std::lround(stage_->contentHeight() * scale)));
    if (target.width != w || target.height != h) {
        target.width = w;
        target.height = h;
        target.stride = w * 4;
        target.data.assign(static_cast<std::size_t>(target.stride) * h, 0);
    }
    // The background, premultiplied like everything the renderer draws.
    const Color& bg = stage_->background;
    // Scales a channel by the background's alpha, then to 0..255. Red 1 at alpha 0.5 gives 127.5,
    // rounded to 128; ch(1) is the alpha itself. Opaque red packs to 0xFFFF0000.
    auto ch = [&](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v * bg.a, 0.0, 1.0) * 255)); };
    std::uint32_t px = ch(1) << 24 | ch(bg.r) << 16 | ch(bg.g) << 8 | ch(bg.b);
    if (bg.a < 1) px = (static_cast<std::uint32_t>(std::lround(std::clamp(bg.a, 0.0, 1.0) * 255)) << 24) | (px & 0xFFFFFF);
    for (int y = 0; y < h; ++y) {
        // Steps by the stride, not by the width, so a row with padding at its end is handled too.
        auto* row = reinterpret_cast<std::uint32_t*>(target.data.data() + static_cast<std::size_t>(y) * target.stride);
        std::fill(row, row + w, px);
    }
    services_->renderer.render(*stage_, target, scale);
}

bool Runtime::screenshot(const std::string& path, std::string* err) {
    if (path.empty()) {
        if (err) *err = "no file name";
        return false;
    }
    Bitmap frame;
    // Draws into a bitmap of its own at the device's pixel scale, so it does not depend on what a
    // window last showed.
    renderFrame(frame, pixelScale_);
    makeParent(path);
    if (!writePng(frame, path)) {
        if (err) *err = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace tav
