#include "core/BootAnimation.h"

#include "core/Device.h"
#include "core/Globals.h"

#include "platform/anim/Tween.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/native/Native.h"
#include "platform/text/Utf8.h"

namespace tavrin {

std::string BootAnimation::greetingText(const std::string& firstName, const std::string& fullName) {
    const std::string& name = firstName.empty() ? fullName : firstName;
    if (name.empty() || name == "none") return {};
    std::string text = "for " + name;
    if (text.size() > 30) text = tav::text::cutUtf8(text, 28) + "...";
    return text;
}

std::shared_ptr<BootAnimation> BootAnimation::create() {
    auto* stage = tav::Stage::current();
    if (!stage) return nullptr;
    if (auto* n = tav::native::Native::current()) n->activity().set(false);

    auto splash = std::shared_ptr<BootAnimation>(new BootAnimation());
    splash->group_ = tav::Group::create(stage->top());
    splash->group_->setName("bootanimation");

    splash->back_ = tav::Rect::create(splash->group_.get(), 0, 0, 1, 1);  // sized by layout()
    splash->back_->setName("bootanimation-background");
    splash->back_->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
    splash->back_->addTapListener([](const tav::TouchEvent&) { return true; });
    splash->back_->addTouchListener([](const tav::TouchEvent&) { return true; });

    const bool early = G.EARLY_RELEASE_CANDIDATE == "yes";
    const std::string titleText = early ? "Tavrin News early release" : "Tavrin News";
    const double titleSize = fontSizeAdjustForDevice(early ? 21 : (G.DEVICE_IS_TABLET ? 33 : 27));
    splash->title_ = tav::Text::create(splash->group_.get(), titleText, 0, 0, G.HEADLINE_FONT_ULTRALIGHT, titleSize);
    splash->title_->setName("bootanimation-title");
    splash->title_->setAnchor(0.5, 0.5);
    splash->title_->setFill(1, 1, 1);
    splash->title_->setAlpha(0);

    std::string greet = greetingText(G.FB_FIRST_NAME, G.FB_FULL_NAME);
    if (!greet.empty()) {
        splash->greeting_ = tav::Text::create(splash->group_.get(), greet, 0, 0, G.HEADLINE_FONT_ULTRALIGHT,
                                              fontSizeAdjustForDevice(18.5));
        splash->greeting_->setName("bootanimation-greeting");
        splash->greeting_->setAnchor(0.5, 0.5);
        splash->greeting_->setFill(1, 1, 1);
        splash->greeting_->setAlpha(0);
    }

    splash->layout();

    auto fadeIn = [](const std::shared_ptr<tav::Text>& t) {
        if (!t) return;
        if (auto* tw = tav::anim::Tweens::current()) {
            tav::anim::TweenSpec spec;
            spec.to = {{tav::anim::Prop::Alpha, 1}};
            spec.time = 150;
            spec.easing = tav::anim::Easing::InExpo;
            tw->to(t, spec);
        } else {
            t->setAlpha(1);
        }
    };
    fadeIn(splash->title_);
    fadeIn(splash->greeting_);
    return splash;
}

BootAnimation::~BootAnimation() = default;

void BootAnimation::remove() {
    if (group_ && !group_->removed()) group_->removeSelf();
}

void BootAnimation::layout() {
    auto* stage = tav::Stage::current();
    if (!stage || !group_ || group_->removed()) return;
    const double w = stage->contentWidth(), h = stage->contentHeight();
    back_->setPosition(-w / 2, -h / 2);
    back_->setSize(w * 2, h * 2);
    title_->setPosition(w / 2, h / 2);
    if (greeting_) greeting_->setPosition(w / 2, h * 0.75);
}

bool BootAnimation::shown() const { return group_ && !group_->removed() && group_->isOnStage(); }

} // namespace tavrin
