#pragma once
// Vector shapes. The fill colour fills, the stroke colour outlines.

#include "platform/display/Node.h"

namespace tav {

class Rect : public Node {
public:
    Rect(double w, double h) : Node(NodeKind::Rect) { width_ = w, height_ = h, sized_ = true; }
    static std::shared_ptr<Rect> create(Group* parent, double x, double y, double w, double h);
protected:
    explicit Rect(NodeKind k, double w, double h) : Node(k) { width_ = w, height_ = h, sized_ = true; }
};

class RoundedRect : public Rect {
public:
    RoundedRect(double w, double h, double radius) : Rect(NodeKind::RoundedRect, w, h), radius_(radius) {}
    static std::shared_ptr<RoundedRect> create(Group* parent, double x, double y, double w, double h, double radius);
    double radius() const { return radius_; }
    void setRadius(double r);
private:
    double radius_;
};

// Positioned like every node: with the default anchor (0,0), (x, y) is the
// top-left corner of the circle's square; create() takes the centre, as the
// app's drawing code thinks in centres, and sets the anchor to (0.5, 0.5).
class Circle : public Node {
public:
    explicit Circle(double radius);
    static std::shared_ptr<Circle> create(Group* parent, double cx, double cy, double radius);
    double radius() const { return radius_; }
    void setRadius(double r);
    bool hitLocal(double lx, double ly) const override;
private:
    double radius_;
};

// A polyline in the node's own points, starting at (0,0) = the first point.
class Line : public Node {
public:
    Line() : Node(NodeKind::Line) {}
    // Points are given in the parent's coordinates; the node sits at the first.
    static std::shared_ptr<Line> create(Group* parent, double x1, double y1, double x2, double y2);
    void append(double px, double py);   // in the parent's coordinates
    const std::vector<Point>& points() const { return points_; }  // own coordinates
    double lineWidth() const { return strokeWidth(); }
    void setLineWidth(double w) { setStroke(stroke(), w); }
    void setColor(const Color& c) { setStroke(c, strokeWidth() > 0 ? strokeWidth() : 1); }
    Bounds localBounds() const override;
    bool hitLocal(double lx, double ly) const override;
private:
    std::vector<Point> points_;
    double originX_ = 0, originY_ = 0;
};

} // namespace tav
