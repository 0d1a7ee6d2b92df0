#pragma once
// Synchronous captures of the display tree as it is at the call, top layer
// included, transparent where nothing is drawn (no stage background).
//
// A region is given in content points from the screen's top-left; an empty
// region (width or height 0) means the whole screen. The region is clipped
// to the screen. Pixels: one pixel per device pixel (content times the
// stage's pixel scale); Points: one pixel per content point.
// Failures (nothing to capture, an unwritable path) return null or false.

#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"

#include <string>

namespace tav {

class Stage;
class Renderer;

enum class CaptureUnits { Pixels, Points };

struct CaptureRegion {
    double x = 0, y = 0, width = 0, height = 0;  // content points; 0 size = whole screen
};

class Capture {
public:
    static BitmapPtr toBitmap(const Stage& stage, CaptureRegion region = {},
                              CaptureUnits units = CaptureUnits::Pixels, Renderer* renderer = nullptr);
    // Writes a PNG at exactly `path` (no extension added).
    static bool toPng(const Stage& stage, const std::string& path, CaptureRegion region = {},
                      CaptureUnits units = CaptureUnits::Pixels, Renderer* renderer = nullptr);
    // An Image node in `parent` showing the capture, at the region's (x, y)
    // and sized in points to the region (so it covers what was captured).
    static ImagePtr toImage(const Stage& stage, Group* parent, CaptureRegion region = {},
                            CaptureUnits units = CaptureUnits::Pixels, Renderer* renderer = nullptr);
    // The region clipped to the stage, in content points (empty when nothing is left).
    static Bounds clip(const Stage& stage, CaptureRegion region);
};

// Writes premultiplied ARGB32 pixels as a PNG at exactly `path`.
bool writePng(const Bitmap& bitmap, const std::string& path);

} // namespace tav
