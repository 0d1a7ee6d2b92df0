#pragma once
// Software renderer: draws a node tree with Cairo into a Bitmap.
//
// A node is drawn in its own points through its local transform (anchor,
// rotation, scale) on top of its parent's; `pixelScale` device pixels make a
// content point. Invisible nodes and nodes at alpha 0 draw nothing. A group
// with alpha below 1 is composited as one layer; nodes with a filter or a
// mask are drawn into an off-screen layer in device pixels, filtered, masked
// and then composited. Text is drawn with the same Pango layouts that
// PangoTextMetrics measures.
//
// Masks: a bitmap mask's luminance is its coverage (outside the picture
// hides), one mask pixel per point, centred on the node's box (on the origin
// of a plain Group), moved by mask.x/y and scaled by mask.xScale/yScale and
// with the node. A circle mask keeps a disc of mask.radius points. A mask
// file that cannot be read leaves the node unmasked.
// Filters work in device pixels (see Filters.h): a node's greyscale layer
// first, then its filter slot. Images are scaled to their
// width x height, multiplied by their fill colour (white = untinted); moved
// corners are drawn as a fine grid of affinely mapped triangles.
// Leaf nodes wholly outside the clip are skipped. A node whose transform is
// singular (scale 0) or not finite draws nothing.
//
// The renderer keeps bounded caches: shaped layouts per Text node (re-shaped
// when text, font, size, box width or alignment change; a node showing what
// another showed before shares its layout, so a list row made again is not
// shaped again) and scaled image
// surfaces per (bitmap, device size); entries past the limits or unused for
// a long while are dropped. It is not thread-safe; use it on the scene
// graph's thread.

#include "platform/display/Bitmap.h"
#include "platform/display/Node.h"

#include <cstddef>
#include <cstdint>
#include <memory>

typedef struct _cairo cairo_t;

namespace tav {

class Stage;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A renderer for callers that do not keep their own (captures).
    static Renderer& shared();

    // The whole stage at its pixel scale into a new bitmap of the stage's
    // content size times the scale. With `background` the stage's background
    // colour is painted first (the display); without, undrawn pixels stay
    // transparent (captures).
    BitmapPtr renderStage(const Stage& stage, bool background = true);
    // Into an existing bitmap (resized when its size does not match).
    void renderStage(const Stage& stage, Bitmap& target, bool background = true);

    // `root` and its subtree, placed where it is in content points (through
    // its parents' transforms, without their alpha), with content point
    // (originX, originY) at the bitmap's top-left pixel. The bitmap is not
    // cleared first.
    void render(const Node& root, Bitmap& target, double pixelScale, double originX = 0, double originY = 0);

    // Draws `node` on a Cairo context whose current matrix maps the node's
    // parent's points to the device; the window back-end uses this.
    void draw(cairo_t* cr, const Node& node);

    // --- caches -----------------------------------------------------------------
    std::size_t cachedLayouts() const;  // per node
    std::size_t cachedImageBytes() const;
    // How many times a text was shaped (cache misses), for tests.
    std::size_t shapeCount() const;
    void clearCaches();
    // Upper bounds on the caches (layouts count, image bytes).
    void setCacheLimits(std::size_t layouts, std::size_t imageBytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tav
