/*
 * Builds a stage with its two named groups and keeps one process-wide pointer to the current
 * stage.
 */
#include "platform/display/Stage.h"

namespace tav {

namespace {
// Not owning: setCurrent() must replace or clear it before that stage is destroyed.
Stage* g_stage = nullptr;
}

Stage::Stage(double w, double h) : contentW_(w), contentH_(h) {}

std::shared_ptr<Stage> Stage::create(double w, double h) {
    auto s = std::make_shared<Stage>(w, h);
    s->setName("stage");
    s->screens_ = Group::create(s.get());
    s->screens_->setName("screens");
    s->top_ = Group::create(s.get());
    s->top_->setName("top");
    return s;
}

Stage* Stage::current() { return g_stage; }
void Stage::setCurrent(Stage* s) { g_stage = s; }

} // namespace tav
