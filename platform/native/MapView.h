#pragma once
// A native map view as a scene-graph node (a clipped box). It draws a
// plain placeholder map: a tinted box, a grid, its markers and its centre
// as text. The region is a centre and spans in degrees.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace tav::native {

struct MapMarker {
    int id = 0;
    double latitude = 0, longitude = 0;
    std::string title, subtitle;
};

class MapView : public Container {
public:
    MapView(double w, double h);
    // nullptr when the device has no map view or the size is not positive.
    static std::shared_ptr<MapView> create(Group* parent, double x, double y, double w, double h);

    // Coordinates out of range (|lat| > 90, |lon| > 180) are refused.
    bool setCenter(double lat, double lon, bool animated = false);
    bool setRegion(double lat, double lon, double latSpan, double lonSpan, bool animated = false);
    double centerLatitude() const { return lat_; }
    double centerLongitude() const { return lon_; }
    double latitudeSpan() const { return latSpan_; }
    double longitudeSpan() const { return lonSpan_; }
    // "standard", "satellite" or "hybrid".
    bool setMapType(const std::string& type);
    const std::string& mapType() const { return type_; }

    int addMarker(double lat, double lon, const std::string& title = "", const std::string& subtitle = "");
    void removeAllMarkers();
    const std::vector<MapMarker>& markers() const { return markers_; }
    // The centre as drawn: "48.85, 2.35".
    std::string centerText() const;

private:
    void redraw();

    double w_, h_;
    double lat_ = 0, lon_ = 0, latSpan_ = 1, lonSpan_ = 1;
    std::string type_ = "standard";
    std::vector<MapMarker> markers_;
    int nextMarker_ = 1;
    std::shared_ptr<Rect> land_;
    std::shared_ptr<Text> label_;
    GroupPtr pins_;
};

} // namespace tav::native
