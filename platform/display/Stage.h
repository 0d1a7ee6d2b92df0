#pragma once
#include "platform/display/Node.h"

namespace tav {

// The root of the display. Two layers: the screens layer (what the screen
// manager shows) and the top layer above every screen (splash, message bar,
// status-bar band, alerts).
class Stage : public Group {
public:
    Stage(double contentWidth, double contentHeight);
    static std::shared_ptr<Stage> create(double contentWidth, double contentHeight);

    static Stage* current();
    static void setCurrent(Stage* s);

    double contentWidth() const { return contentW_; }
    double contentHeight() const { return contentH_; }
    void setContentSize(double w, double h) { contentW_ = w, contentH_ = h, touch(); }
    // Device pixels per content point.
    double pixelScale() const { return pixelScale_; }
    void setPixelScale(double s) { pixelScale_ = s, touch(); }
    // The colour behind everything.
    Color background = Color::black();

    Group* screens() const { return screens_.get(); }
    Group* top() const { return top_.get(); }

private:
    double contentW_, contentH_;
    double pixelScale_ = 1;
    GroupPtr screens_, top_;
};

} // namespace tav
