#pragma once
// Spinner: an activity indicator that turns on the loop's clock.
//
// A ring of spokes (or a picture of the caller's) centred on the group's
// origin, so the spinner's (x, y) is its centre. While spinning its rotation
// follows the clock: period ms per turn, counted from start(). stop() holds
// the angle; hide() stops it and makes it invisible; show() makes it
// visible again (not spinning until start()).

#include "platform/display/Node.h"

#include <memory>

namespace tav::ui {

struct SpinnerOptions {
    double size = 30;              // diameter in points
    Color color = Color{0.4, 0.4, 0.4, 1};
    int spokes = 12;
    double period = 1000;          // ms per turn
    NodePtr look;                  // replaces the spokes when given
};

class Spinner : public Group {
public:
    static std::shared_ptr<Spinner> create(Group* parent, double cx, double cy, const SpinnerOptions& opts = {});
    Spinner() = default;  // use create()

    void start();
    void stop();
    void hide();
    void show();
    bool isSpinning() const { return spinning_; }
    double period() const { return period_; }

private:
    void onFrame();

    bool spinning_ = false;
    double period_ = 1000;
    double startedAt_ = 0;
    double startAngle_ = 0;
};

using SpinnerPtr = std::shared_ptr<Spinner>;

} // namespace tav::ui
