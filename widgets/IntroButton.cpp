#include "widgets/IntroButton.h"

#include "widgets/WidgetKit.h"

#include <cmath>

namespace tavrin::introbutton {

namespace {

// More dots than this would not fit on any screen (11 points apart).
constexpr double kMaxDots = 1000;

} // namespace

PageDotsPtr create(std::optional<double> count, std::optional<double> y) {
    if (!count || !y || !std::isfinite(*count) || !std::isfinite(*y) || *count > kMaxDots) return nullptr;
    auto dots = std::make_shared<PageDots>();
    const double n = std::floor(*count);
    const double w = kit::screenWidth();
    for (double i = 1; i <= n; ++i) {
        const double x = w / 2 - 5.5 * (n + 1) + 11 * i;
        auto grey = kit::centredImage(dots.get(), "art/circles/circle-grey.png", 7, 7, x, *y);
        auto black = kit::centredImage(dots.get(), "art/circles/circle-black.png", 7, 7, x, *y);
        if (!grey || !black) return nullptr;
        black->setAlpha(0);
        dots->grey_.push_back(grey);
        dots->black_.push_back(black);
    }
    return dots;
}

void PageDots::select(std::optional<double> page) {
    if (removed()) return;
    if (auto* tweens = tav::anim::Tweens::current())
        for (auto id : fades_) tweens->cancel(id);
    fades_.clear();
    for (const auto& black : black_) black->setAlpha(0);
    if (!page || !(*page >= 1) || *page > static_cast<double>(black_.size()) || std::floor(*page) != *page) return;
    const auto& black = black_[static_cast<std::size_t>(*page) - 1];
    fades_.push_back(kit::to(black, {{tav::anim::Prop::Alpha, 1}}, 300, 100));
}

} // namespace tavrin::introbutton
