/*
 * Builds the placeholder map once in create() and afterwards updates it in place. Each accepted
 * change of centre, region, type or markers is stored first and then passed to redraw(), which
 * tints the land, rewrites the centre text and rebuilds the pins from the marker list. Coordinates
 * go through validLatLon() before they are stored, so redraw() projects them without checks of its
 * own.
 */
#include "platform/native/MapView.h"

#include "platform/native/Native.h"

#include <cmath>
#include <cstdio>

namespace tav::native {

MapView::MapView(double w, double h) : Container(w, h), w_(w), h_(h) {}

// With no current Native the capability check is skipped and only the size decides.
std::shared_ptr<MapView> MapView::create(Group* parent, double x, double y, double w, double h) {
    Native* n = Native::current();
    if ((n && !n->capabilities().mapView) || w <= 0 || h <= 0) return nullptr;
    auto m = std::make_shared<MapView>(w, h);
    m->setName("native-map");
    m->land_ = makeNode<Rect>(m.get(), w, h);
    for (int i = 1; i < 4; ++i) {
        auto v = Line::create(m.get(), w * i / 4, 0, w * i / 4, h);
        v->setColor(Color{1, 1, 1, 0.6});
        auto hz = Line::create(m.get(), 0, h * i / 4, w, h * i / 4);
        hz->setColor(Color{1, 1, 1, 0.6});
    }
    m->pins_ = Group::create(m.get());
    m->label_ = Text::create(m.get(), "", 0, h / 2 - 8, "Roboto-Regular", 13, w, 0, TextAlign::Center);
    m->label_->setFill(0.2, 0.2, 0.2, 1);
    m->land_->addTouchListener([](const TouchEvent&) { return true; });
    m->setPosition(x, y);
    if (parent) parent->insert(m);
    // The constructor leaves land_, label_ and pins_ empty, so the first drawing waits until all
    // three exist.
    m->redraw();
    return m;
}

namespace {
// Both limits are inclusive: 90 and -180 pass, 90.1 does not, and neither do NaN or infinity.
bool validLatLon(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}
} // namespace

bool MapView::setCenter(double lat, double lon, bool) {
    if (!validLatLon(lat, lon)) return false;
    lat_ = lat, lon_ = lon;
    redraw();
    return true;
}

bool MapView::setRegion(double lat, double lon, double latSpan, double lonSpan, bool) {
    // Written as !(span > 0) so that a NaN span is refused too. Spans therefore stay above zero,
    // and redraw() divides by them.
    if (!validLatLon(lat, lon) || !(latSpan > 0) || !(lonSpan > 0) || latSpan > 180 || lonSpan > 360) return false;
    lat_ = lat, lon_ = lon, latSpan_ = latSpan, lonSpan_ = lonSpan;
    redraw();
    return true;
}

bool MapView::setMapType(const std::string& type) {
    if (type != "standard" && type != "satellite" && type != "hybrid") return false;
    type_ = type;
    redraw();
    return true;
}

int MapView::addMarker(double lat, double lon, const std::string& title, const std::string& subtitle) {
    if (!validLatLon(lat, lon)) return 0;
    markers_.push_back(MapMarker{nextMarker_, lat, lon, title, subtitle});
    redraw();
    // Ids start at 1, which leaves 0 to mean refused. removeAllMarkers() does not reset the
    // counter, so an old id is not handed out again.
    return nextMarker_++;
}

void MapView::removeAllMarkers() {
    markers_.clear();
    redraw();
}

std::string MapView::centerText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f, %.2f", lat_, lon_);
    return buf;
}

void MapView::redraw() {
    if (!land_) return;
    if (type_ == "standard")
        land_->setFill(0.86, 0.90, 0.82, 1);
    else if (type_ == "satellite")
        land_->setFill(0.25, 0.35, 0.28, 1);
    else
        land_->setFill(0.45, 0.55, 0.45, 1);
    label_->setText(centerText());
    pins_->removeAll();
    for (const auto& m : markers_) {
        double px = w_ / 2 + (m.longitude - lon_) / lonSpan_ * w_;
        // Latitude is subtracted because y grows downwards. With a height of 100, a span of 2 and
        // a marker 0.5 degrees north of the centre, y is 50 - 25 = 25.
        double py = h_ / 2 - (m.latitude - lat_) / latSpan_ * h_;
        auto pin = Circle::create(pins_.get(), px, py, 5);
        pin->setFill(0.9, 0.2, 0.2, 1);
    }
}

} // namespace tav::native
