#pragma once
// A recording stand-in for a screen that is not built yet (or that a test
// does not want): it keeps every set of parameters it is entered with and
// goes back as the real screens do, by popping SCREEN_STACK.

#include "core/Globals.h"
#include "core/SceneNames.h"
#include "core/Stack.h"

#include "platform/screens/Screen.h"
#include "platform/screens/ScreenManager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

// What a stand-in screen saw: its name, the phase and the parameters.
struct Visit {
    std::string screen, phase;
    nlohmann::json params;
    tav::screens::Params all;  // the data and the objects (a story list ...)
};

class Recorder : public tav::screens::Screen {
public:
    explicit Recorder(std::shared_ptr<std::vector<Visit>> log) : log_(std::move(log)) {}
    void create(const tav::screens::Params& p) override { log_->push_back({name(), "create", p.data, p}); }
    void willShow(const tav::screens::Params& p) override { log_->push_back({name(), "willShow", p.data, p}); }
    // Back as the real screens go back: pop the stack and go there.
    void goBack(const tav::screens::Params& p = {}) {
        std::string target = G.SCREEN_STACK ? G.SCREEN_STACK->popOne() : "";
        if (target.empty()) target = scenes::kScene1;
        manager()->gotoScreen(target, G.SCENE_BACK_EFFECT, 0, p);
    }

private:
    std::shared_ptr<std::vector<Visit>> log_;
};

// Stand-ins under `names` on `screens`, all writing to `log`.
inline void registerStandIns(tav::screens::ScreenManager& screens, const std::shared_ptr<std::vector<Visit>>& log,
                             const std::vector<std::string>& names) {
    for (const auto& n : names) screens.registerScreen(n, [log] { return std::make_shared<Recorder>(log); });
}

// The visits of one screen in one phase.
inline std::vector<Visit> visitsOf(const std::vector<Visit>& log, const std::string& screen,
                                   const std::string& phase = "willShow") {
    std::vector<Visit> out;
    for (const auto& v : log)
        if (v.screen == screen && v.phase == phase) out.push_back(v);
    return out;
}

} // namespace tavrin::test
