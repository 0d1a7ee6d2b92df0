/*
 * Builds rectangles, circles and polylines as display nodes and answers hit tests for the circles
 * and lines. Each create() makes the node under its parent first and places it afterwards, so the
 * constructors deal only with size and shape. Setters return early when given the value already
 * held; a real change ends in touch().
 */
#include "platform/display/Shapes.h"

#include <algorithm>
#include <cmath>

namespace tav {

std::shared_ptr<Rect> Rect::create(Group* parent, double x, double y, double w, double h) {
    auto r = makeNode<Rect>(parent, w, h);
    r->setPosition(x, y);
    return r;
}

std::shared_ptr<RoundedRect> RoundedRect::create(Group* parent, double x, double y, double w, double h,
                                                 double radius) {
    auto r = makeNode<RoundedRect>(parent, w, h, radius);
    r->setPosition(x, y);
    return r;
}

void RoundedRect::setRadius(double r) {
    if (radius_ == r) return;
    radius_ = r;
    touch();
}

Circle::Circle(double radius) : Node(NodeKind::Circle), radius_(radius) {
    width_ = height_ = 2 * radius;
}

std::shared_ptr<Circle> Circle::create(Group* parent, double cx, double cy, double radius) {
    auto c = makeNode<Circle>(parent, radius);
    c->setAnchor(0.5, 0.5);
    c->setPosition(cx, cy);
    return c;
}

void Circle::setRadius(double r) {
    if (radius_ == r) return;
    radius_ = r;
    // The node's size is the diameter and must follow the radius: radius 5 gives a 10 by 10 box.
    width_ = height_ = 2 * r;
    touch();
}

bool Circle::hitLocal(double lx, double ly) const {
    Bounds b = localBounds();
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    return (lx - cx) * (lx - cx) + (ly - cy) * (ly - cy) <= radius_ * radius_;
}

std::shared_ptr<Line> Line::create(Group* parent, double x1, double y1, double x2, double y2) {
    auto l = makeNode<Line>(parent);
    // Must be set before append(), which subtracts it: a line from (10, 10) to (30, 15) stores (0,
    // 0) and (20, 5).
    l->originX_ = x1, l->originY_ = y1;
    l->setPosition(x1, y1);
    l->points_.push_back({0, 0});
    l->append(x2, y2);
    l->setStroke(Color::white(), 1);
    return l;
}

void Line::append(double px, double py) {
    points_.push_back({px - originX_, py - originY_});
    touch();
}

Bounds Line::localBounds() const {
    if (points_.empty()) return {};
    Bounds b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (auto& p : points_) {
        b.xMin = std::min(b.xMin, p.x), b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x), b.yMax = std::max(b.yMax, p.y);
    }
    // Half the stroke lies on each side of the path, so points (0, 0) and (20, 5) with width 2
    // span -1 to 21 and -1 to 6.
    double hw = strokeWidth() / 2;
    b.xMin -= hw, b.yMin -= hw, b.xMax += hw, b.yMax += hw;
    return b;
}

bool Line::hitLocal(double lx, double ly) const {
    // Thin strokes can still be hit up to 2 units away.
    double tol = std::max(strokeWidth() / 2, 2.0);
    for (std::size_t i = 1; i < points_.size(); ++i) {
        Point a = points_[i - 1], b = points_[i];
        double dx = b.x - a.x, dy = b.y - a.y;
        double len2 = dx * dx + dy * dy;
        // Nearest point on the segment, as a fraction from a to b. Repeated points give length 0;
        // t = 0 then avoids the division and tests the distance to a.
        double t = len2 > 0 ? std::clamp(((lx - a.x) * dx + (ly - a.y) * dy) / len2, 0.0, 1.0) : 0;
        double px = a.x + t * dx - lx, py = a.y + t * dy - ly;
        if (px * px + py * py <= tol * tol) return true;
    }
    return false;
}

} // namespace tav
