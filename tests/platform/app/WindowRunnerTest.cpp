// The window runner on SDL's dummy video driver: mouse and keys from the
// event queue become the device's gestures at content coordinates.
#include "platform/app/Runner.h"
#include "platform/app/Runtime.h"

#include "platform/display/Shapes.h"
#include "platform/native/TextField.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace tav;

namespace {

class WindowRunner : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads these variables when its subsystems start, so they are set before the first
        // SDL call. The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The tests queue their events before the runner starts, so the event queue has to exist
        // by now. If this fails, SetUp ends here with rt_ still null, which TearDown's reset
        // accepts.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        RuntimeOptions o;
        o.device = "iphone4s";
        o.pangoText = false;
        rt_ = std::make_unique<Runtime>(o);
        rt_->start();
    }
    void TearDown() override { rt_.reset(); }

    // A type other than SDL_MOUSEMOTION is filled in as a left-button event. Positions are in
    // window units, which the zoom in runWith relates to content units.
    static void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void pushKey(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    // Handles whatever was pushed beforehand and returns the runner's exit code once the script
    // reaches its quit line. Push events first, because the call blocks until then.
    int runWith(const std::string& script) {
        auto parsed = app::parseScript(script);
        app::RunSettings s;
        s.zoom = 2;
        return app::runWindow(*rt_, &parsed, s, log_);
    }
    std::unique_ptr<Runtime> rt_;
    std::ostringstream log_;
};

TEST_F(WindowRunner, MouseIsTheFingerAtContentCoordinates) {
    auto pad = Rect::create(rt_->stage().screens(), 0, 0, 320, 480);
    std::vector<std::string> seen;
    pad->addTouchListener([&](const TouchEvent& e) {
        seen.push_back(std::string(phaseName(e.phase)) + " " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
        return true;
    });
    int taps = 0;
    pad->addTapListener([&](const TouchEvent&) { return ++taps, true; });
    push(SDL_MOUSEBUTTONDOWN, 100, 200);
    push(SDL_MOUSEMOTION, 106, 212);
    push(SDL_MOUSEBUTTONUP, 106, 212);
    ASSERT_EQ(runWith("wait 100\nquit\n"), 0) << log_.str();
    // Window positions halve at zoom 2: (100, 200) becomes (50, 100) and (106, 212) becomes (53,
    // 106). The short drag between them still counts as one tap.
    std::vector<std::string> want = {"began 50,100", "moved 53,106", "ended 53,106"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowRunner, KeysAreBackRotateSuspendAndResume) {
    std::vector<std::string> events;
    rt_->input().addKeyListener([&](const input::KeyEvent& e) { return events.push_back(e.keyName + " " + e.phase), true; });
    rt_->input().addSystemListener([&](const input::SystemEvent& e) { events.push_back(e.type); });
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_r);
    pushKey(SDLK_s);
    pushKey(SDLK_u);
    ASSERT_EQ(runWith("wait 100\nquit\n"), 0) << log_.str();
    std::vector<std::string> want = {"back down", "back up", "applicationSuspend", "applicationResume"};
    EXPECT_EQ(events, want);
    // One r turns the phone from portrait to landscapeLeft, so the 480 units of content height
    // become the width.
    EXPECT_EQ(rt_->orientation(), "landscapeLeft");
    EXPECT_EQ(rt_->stage().contentWidth(), 480);
}

TEST_F(WindowRunner, TypedTextGoesToTheFocusedFieldNotToShortcuts) {
    auto field = native::TextField::create(rt_->stage().screens(), 10, 10, 200, 30);
    native::TextField::setKeyboardFocus(field.get());
    pushKey(SDLK_r);   // a letter while typing: not a rotation
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "rs");
    SDL_PushEvent(&t);
    pushKey(SDLK_BACKSPACE);
    ASSERT_EQ(runWith("wait 100\nquit\n"), 0) << log_.str();
    // The typed "rs" arrives as one text event and the backspace key then removes its last letter.
    EXPECT_EQ(field->text(), "r");
    EXPECT_EQ(rt_->orientation(), "portrait");
    // Focus is set through a static function and outlives the test body's use of it, so it is
    // cleared while field still exists.
    native::TextField::setKeyboardFocus(nullptr);
}

} // namespace
