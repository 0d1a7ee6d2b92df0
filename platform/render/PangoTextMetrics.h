#pragma once
// Text measured and shaped with Pango, in content points.
//
// One private Pango context at a fixed reference resolution (72 dpi, so one
// point is one unit), with hinting off and glyph positions unrounded: the
// logical advances do not depend on the device's pixel scale, so wrapping is
// the same on every profile, headless or windowed. The renderer draws the
// very layouts this class makes (makeLayout), so what is measured is what is
// drawn. Font names ("Roboto-Bold", "RobotoCondensed-Light", ...) map to
// fontconfig families and weights; an unknown name falls back to Roboto
// Regular and is logged once.
//
// Single-threaded, like the rest of the scene graph.

#include "platform/display/Text.h"

#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace tav {

struct FontSpec {
    std::string family;  // fontconfig family, "Roboto" or "Roboto Condensed"
    int weight = 400;    // CSS-like weight, 100..900
    bool italic = false;
    bool known = true;   // false when the name fell back to Roboto Regular
};

class PangoTextMetrics : public TextMetrics {
public:
    PangoTextMetrics();
    ~PangoTextMetrics() override;
    PangoTextMetrics(const PangoTextMetrics&) = delete;
    PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

    // The process-wide instance the renderer draws with.
    static PangoTextMetrics& shared();
    // Makes the shared instance the current TextMetrics.
    static void install();

    TextLayoutInfo measure(const std::string& text, const std::string& font, double size, double wrapWidth,
                           TextAlign align) override;

    // A new layout (caller unrefs with g_object_unref) set up exactly as
    // measure() sets it up. Coordinates are content points.
    PangoLayout* makeLayout(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align);
    // Reads the layout's box as measure() reports it.
    static TextLayoutInfo info(PangoLayout* layout);

    static FontSpec parseFontName(const std::string& name);

private:
    PangoFontDescription* description(const std::string& font, double size);
    PangoContext* context_ = nullptr;
};

} // namespace tav
