/*
 * Takes the program from its arguments to an exit status, running the Runtime either headless
 * under a script or in an SDL window. runMain settles what can fail early, builds and starts the
 * Runtime, and hands over to runHeadless or runWindow; both end in finish(). In a window, the
 * Runtime's frame callback drives everything: it polls SDL events, queues them as touches, text or
 * app actions, then draws the frame. Quitting is a flag that the callback sets and that the main
 * loop and the script driver look at, so nothing is torn down inside an event handler.
 */
#include "platform/app/Runner.h"

#include "platform/app/CommandLine.h"
#include "platform/app/Runtime.h"
#include "platform/app/ScriptDriver.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"
#include "platform/native/Native.h"
#include "platform/native/System.h"
#include "platform/native/TextField.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace tav::app {

namespace {

// A failed screenshot turns status 0 into 1 but never hides an earlier failure. Uncaught errors
// are logged and leave the status as it is.
int finish(Runtime& rt, const RunSettings& settings, std::ostream& log, int status) {
    if (!settings.screenshotOnExit.empty()) {
        std::string err;
        if (!rt.screenshot(settings.screenshotOnExit, &err)) {
            log << "screenshot on exit: " << err << "\n";
            if (status == 0) status = 1;
        }
    }
    if (rt.uncaughtErrors() > 0) log << rt.uncaughtErrors() << " uncaught error(s) during the run\n";
    return status;
}

const char* nextOrientation(const std::string& o) {
    if (o == "portrait") return "landscapeLeft";
    if (o == "landscapeLeft") return "portraitUpsideDown";
    if (o == "portraitUpsideDown") return "landscapeRight";
    // Closes the cycle after landscapeRight, and is also where an unexpected name ends up.
    return "portrait";
}

// Owns the SDL window, renderer and texture. It holds references to the Runtime and the log, so
// both must outlive it.
class Window {
public:
    Window(Runtime& rt, double zoom, std::ostream& log) : rt_(rt), zoom_(zoom), log_(log) {}
    ~Window() {
        // The callback captures this, so it is detached before the SDL objects it draws with are
        // destroyed. They then go in reverse order of creation.
        rt_.onFrame = nullptr;
        if (tex_) SDL_DestroyTexture(tex_);
        if (ren_) SDL_DestroyRenderer(ren_);
        if (win_) SDL_DestroyWindow(win_);
        // SDL video stays initialised to the end of the process: shutting
        // it down unloads the X libraries, and their process-lifetime
        // allocations would then be reported as leaks of an unknown module.
        if (inited_) SDL_StopTextInput();
    }

    // On failure, whatever was made so far stays in the members, and the destructor releases it.
    bool open(std::string* err) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *err = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        inited_ = true;
        std::string title = "Tavrin News - " + rt_.options().device;
        win_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW(), windowH(),
                                SDL_WINDOW_SHOWN);
        if (!win_) {
            *err = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        // The frame is drawn in software already; a GL renderer would only
        // copy it, and would load (and unload) a GL driver per run.
        ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
        // Falls back to whichever renderer SDL can offer when the software one is not available.
        if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, 0);
        if (!ren_) {
            *err = std::string("cannot make an SDL renderer: ") + SDL_GetError();
            return false;
        }
        SDL_StartTextInput();
        // Installed last, so a frame can't reach present() before the renderer exists. Input is
        // pumped first, then the frame is drawn.
        rt_.onFrame = [this] {
            pump();
            present();
        };
        return true;
    }

    bool quitRequested() const { return quit_; }

    // Events of the window, turned into the device's gestures.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    down_ = true;
                    // Window pixels become content points: at zoom 2 a click at x 300 is a touch
                    // at 150.
                    rt_.input().queueTouch(TouchPhase::Began, e.button.x / zoom_, e.button.y / zoom_);
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only between a press and its release; a finger has no hover.
                if (down_) rt_.input().queueTouch(TouchPhase::Moved, e.motion.x / zoom_, e.motion.y / zoom_);
                break;
            case SDL_MOUSEBUTTONUP:
                // Without down_, a release after a cancelled touch, or after a press outside the
                // window, would send an Ended with no Began.
                if (e.button.button == SDL_BUTTON_LEFT && down_) {
                    down_ = false;
                    rt_.input().queueTouch(TouchPhase::Ended, e.button.x / zoom_, e.button.y / zoom_);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt_.resumeApp();
                // Leaving the window ends the touch as cancelled. Clearing down_ makes the later
                // release a no-op.
                if (e.window.event == SDL_WINDOWEVENT_LEAVE && down_) {
                    down_ = false;
                    rt_.input().queueTouch(TouchPhase::Cancelled, 0, 0);
                }
                break;
            case SDL_TEXTINPUT:
                // Without a focused field the text is dropped; the same key press still reaches
                // key() as a possible shortcut.
                if (native::TextField::keyboardFocus()) rt_.typeText(e.text.text, nullptr);
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is ignored, so holding R rotates once.
                if (!e.key.repeat) key(e.key.keysym.sym);
                break;
            default:
                break;
            }
        }
    }

    void present() {
        rt_.renderFrame(frame_, zoom_);
        // A texture has a fixed size, so it is remade when the frame size changes, as on a
        // rotation between portrait and landscape.
        if (!tex_ || texW_ != frame_.width || texH_ != frame_.height) {
            if (tex_) SDL_DestroyTexture(tex_);
            tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame_.width,
                                     frame_.height);
            texW_ = frame_.width;
            texH_ = frame_.height;
            // The frame is skipped; with tex_ null, the next call tries again.
            if (!tex_) return;
        }
        SDL_UpdateTexture(tex_, nullptr, frame_.data.data(), frame_.stride);
        SDL_RenderClear(ren_);
        SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
        SDL_RenderPresent(ren_);
    }

private:
    // Rounds to the nearest pixel and never goes below 1: a content width of 320.4 at zoom 1.5 is
    // 480.6, which gives 481.
    int windowW() const { return std::max(1, static_cast<int>(std::lround(rt_.stage().contentWidth() * zoom_))); }
    int windowH() const { return std::max(1, static_cast<int>(std::lround(rt_.stage().contentHeight() * zoom_))); }

    void key(SDL_Keycode k) {
        bool typing = native::TextField::keyboardFocus() != nullptr;
        // Handled before the typing check, so Escape works as the back key even while a text field
        // has the focus.
        if (k == SDLK_ESCAPE) {
            // Unconsumed, the Android back key leaves the app.
            if (!rt_.backKey() && rt_.device().profile().isAndroid()) quit_ = true;
            return;
        }
        if (typing) {
            // SDL reports Backspace and Return as key presses, not as text input, so they are
            // passed on as control characters here.
            if (k == SDLK_BACKSPACE) rt_.typeText("\b", nullptr);
            else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) rt_.typeText("\n", nullptr);
            return;
        }
        switch (k) {
        case SDLK_r:
            rt_.rotate(nextOrientation(rt_.orientation()));
            // Sized after the rotation, so that the stage's new content size is used.
            SDL_SetWindowSize(win_, windowW(), windowH());
            break;
        case SDLK_s: rt_.suspendApp(); break;
        case SDLK_u: rt_.resumeApp(); break;
        case SDLK_k: rt_.shake(); break;
        case SDLK_l: rt_.lowMemory(); break;
        case SDLK_q: quit_ = true; break;
        case SDLK_p: {
            std::string path = rt_.dataDir() + "/screenshot-" + std::to_string(++shots_) + ".png";
            std::string err;
            if (rt_.screenshot(path, &err)) log_ << "screenshot: " << path << "\n";
            else log_ << "screenshot: " << err << "\n";
            break;
        }
        default: break;
        }
    }

    Runtime& rt_;
    double zoom_;
    std::ostream& log_;
    bool inited_ = false;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    int texW_ = 0, texH_ = 0;
    Bitmap frame_;
    bool quit_ = false;
    // True from a left press until its release or until the pointer leaves the window.
    bool down_ = false;
    int shots_ = 0;
};

} // namespace

int runHeadless(Runtime& rt, const ParsedScript& script, const RunSettings& settings, std::ostream& log) {
    ScriptDriver driver(rt, &log);
    auto r = driver.run(script);
    if (!r.ok) log << r.error << "\n";
    return finish(rt, settings, log, r.ok ? 0 : 1);
}

int runWindow(Runtime& rt, const ParsedScript* script, const RunSettings& settings, std::ostream& log) {
    // Declared first, so the window is still open while the script, the loop and finish() run.
    Window w(rt, settings.zoom, log);
    std::string err;
    if (!w.open(&err)) {
        log << err << "\n";
        return 1;
    }
    rt.audio().openDevice();
    // In a window the desktop's clipboard and browser stand in for the phone's.
    rt.native().clipboard().setBackend(std::make_unique<native::SdlClipboard>());
    rt.native().urls().setExternalHandler(native::UrlOpener::desktopHandler());
    // Shows a first frame before the script or the loop starts.
    w.present();
    int status = 0;
    bool done = false;
    if (script) {
        ScriptDriver driver(rt, &log);
        // Lets closing the window end a script early; the driver asks this instead of knowing
        // about the window.
        driver.stopRequested = [&] { return w.quitRequested(); };
        auto r = driver.run(*script);
        if (!r.ok) {
            log << r.error << "\n";
            status = 1;
        }
        // A failed script, or one that quits, skips the interactive loop. Otherwise the window
        // goes on under the user's control.
        done = !r.ok || r.quit;
    }
    while (!done && !w.quitRequested()) rt.step(Loop::kFrameMs);
    // Applies when the user closed or quit the window; a script's own quit does not pass through
    // here.
    if (w.quitRequested()) rt.exitApp();
    return finish(rt, settings, log, status);
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string program = args.empty() ? "tavrin-news" : args[0];
    // "/usr/bin/tavrin-news" becomes "tavrin-news" in messages.
    if (auto slash = program.rfind('/'); slash != std::string::npos) program = program.substr(slash + 1);
    CommandLine cl = parseCommandLine(args);
    // Tested before help, because a bad line may contain --help as well.
    if (!cl.error.empty()) {
        err << program << ": " << cl.error << "\n" << "Try '" << program << " --help'.\n";
        return 2;
    }
    if (cl.help) {
        out << usageText(program);
        return 0;
    }
    ParsedScript script;
    if (!cl.script.empty()) {
        script = parseScriptFile(cl.script);
        if (!script.ok()) {
            err << program << ": " << cl.script << ": " << script.error << "\n";
            return 3;
        }
    }
    if (!cl.runtime.headless && !haveDisplay()) {
        err << program << ": no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
            << "Run it headless instead: " << program << " --headless --script FILE\n";
        return 1;
    }
    // A data directory that cannot be written would let the run go on and
    // save nothing; say so before anything starts.
    if (std::string why; !prepareDataDir(cl.runtime.dataDir, &why)) {
        err << program << ": cannot use the data directory: " << why << "\n";
        return 2;
    }
    // Set before the Runtime is constructed, since it receives its options there.
    cl.runtime.logToDataDir = true;
    cl.runtime.realNetwork = true;
    Runtime rt(cl.runtime);
    rt.start();
    RunSettings settings{cl.zoom, cl.screenshotOnExit};
    // The log goes to err, which leaves out for the help text.
    if (cl.runtime.headless) return runHeadless(rt, script, settings, err);
    // A null script tells runWindow to go straight to the interactive loop.
    return runWindow(rt, cl.script.empty() ? nullptr : &script, settings, err);
}

} // namespace tav::app
