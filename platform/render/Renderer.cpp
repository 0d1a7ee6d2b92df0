/*
 * Draws a tree of nodes through Cairo, into a bitmap or a context given by the caller. render and
 * draw advance the frame clock, drawNode walks the tree applying transforms and alpha, and trim
 * drops cached data once the drawing is done. Nodes with a filter or mask take a detour through an
 * off-screen layer. Text layouts, image surfaces and mask surfaces are kept in Impl and stamped
 * with the clock; the drawing code uses them as bare pointers, so eviction has to wait until the
 * walk has ended.
 */
#include "platform/render/Renderer.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/render/Filters.h"
#include "platform/render/PangoTextMetrics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

namespace tav {

namespace {

// Cairo takes the matrix by columns: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t toCairo(const Affine& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

void setColor(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

bool drawsColor(const Color& c) { return c.a > 0; }

// A Cairo surface over a bitmap's pixels (no copy); the bitmap must outlive it.
cairo_surface_t* wrap(const Bitmap& b) {
    return cairo_image_surface_create_for_data(const_cast<unsigned char*>(b.data.data()), CAIRO_FORMAT_ARGB32,
                                               b.width, b.height, b.stride);
}

void roundedRectPath(cairo_t* cr, const Bounds& b, double r) {
    // A radius over half the shorter side would make the corner arcs overlap, so a 100 x 40 box
    // asking for 30 gets 20. At 0 a plain rectangle is enough.
    r = std::max(0.0, std::min({r, b.width() / 2, b.height() / 2}));
    if (r <= 0) {
        cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
        return;
    }
    // Starts with no current point, so no line runs from an earlier position to the first arc.
    // Cairo joins the arcs with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.xMax - r, b.yMin + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.xMax - r, b.yMax - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.xMin + r, b.yMax - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.xMin + r, b.yMin + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Tells whether Cairo can invert the matrix, which it must to accept it. A scale of 0 gives a
// determinant of 0, and NaN or infinity fails the finite checks; a scale of 0.001 both ways gives
// 1e-6 and passes.
bool usable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

bool isGroupKind(NodeKind k) { return k == NodeKind::Group || k == NodeKind::Container; }

struct LayoutKey {
    std::string text, font;
    double size = 0, width = 0;
    TextAlign align = TextAlign::Left;
    bool operator==(const LayoutKey&) const = default;
};

} // namespace

// Holds the caches and the drawing code. Cached Pango layouts are reference counted by hand and
// Cairo surfaces are owned by their entries, so whatever removes an entry has to release its
// object too.
struct Renderer::Impl {
    // --- layouts ---------------------------------------------------------------
    struct LayoutEntry {
        LayoutKey key;
        std::uint64_t revision = 0;
        PangoLayout* layout = nullptr;
        std::uint64_t lastUse = 0;
    };
    // Keyed by address, which may outlive the node; the stored pointer serves for lookup and is
    // never dereferenced.
    std::unordered_map<const Node*, LayoutEntry> layouts;
    // The same layouts by what they show, so a node made again with a text
    // drawn before (a list row coming back) is not shaped again. Each map
    // holds its own reference.
    struct Shaped {
        PangoLayout* layout = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Shaped> shaped;
    std::size_t layoutLimit = 4096;
    std::size_t shapes = 0;

    // --- image surfaces --------------------------------------------------------------
    struct ImageKey {
        const Bitmap* bitmap;
        int w, h;
        bool operator<(const ImageKey& o) const {
            return std::tie(bitmap, w, h) < std::tie(o.bitmap, o.w, o.h);
        }
    };
    struct ImageEntry {
        BitmapPtr hold;  // keeps the key's bitmap (and a wrapped surface's pixels) alive
        cairo_surface_t* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    std::map<ImageKey, ImageEntry> images;
    // The sum of the bytes of the entries in images; an insert or erase there has to adjust it.
    std::size_t imageBytes = 0;
    std::size_t imageLimit = 96u << 20;

    // --- masks -------------------------------------------------------------------------
    struct MaskEntry {
        BitmapPtr source;
        cairo_surface_t* a8 = nullptr;
        std::uint64_t lastUse = 0;
    };
    std::map<std::string, MaskEntry> masks;

    std::uint64_t clock = 0;  // frames drawn
    // About 30 seconds at 60 frames a second.
    static constexpr std::uint64_t kIdleFrames = 1800;

    ~Impl() { clear(); }

    void clear() {
        for (auto& [n, e] : layouts) g_object_unref(e.layout);
        layouts.clear();
        for (auto& [k, e] : shaped) g_object_unref(e.layout);
        shaped.clear();
        // Surfaces go before the entries that hold their bitmaps, because a natural-size surface
        // points straight into the bitmap's pixels.
        for (auto& [k, e] : images) cairo_surface_destroy(e.surface);
        images.clear();
        imageBytes = 0;
        for (auto& [k, e] : masks) cairo_surface_destroy(e.a8);
        masks.clear();
    }

    // Drops least recently used entries past the limits; called after a frame.
    void trim() {
        if (layouts.size() > layoutLimit) {
            std::vector<std::pair<std::uint64_t, const Node*>> order;
            order.reserve(layouts.size());
            for (auto& [n, e] : layouts) order.push_back({e.lastUse, n});
            std::sort(order.begin(), order.end());
            // Cuts to three quarters of the limit, not just to the limit, so the sort is not
            // repeated for every new entry: at 4096, a size of 4097 drops 1025 and leaves 3072.
            std::size_t drop = layouts.size() - layoutLimit * 3 / 4;
            for (std::size_t i = 0; i < drop; ++i) {
                auto it = layouts.find(order[i].second);
                g_object_unref(it->second.layout);
                layouts.erase(it);
            }
        }
        if (shaped.size() > layoutLimit) {
            std::vector<std::pair<std::uint64_t, const std::string*>> order;
            order.reserve(shaped.size());
            // Points at the map's own keys to avoid copying the strings. Erasing other elements
            // does not move them, and a key is read for the lookup before its own element goes.
            for (auto& [k, e] : shaped) order.push_back({e.lastUse, &k});
            std::sort(order.begin(), order.end());
            const std::size_t drop = shaped.size() - layoutLimit * 3 / 4;
            for (std::size_t i = 0; i < drop; ++i) {
                auto it = shaped.find(*order[i].second);
                g_object_unref(it->second.layout);
                shaped.erase(it);
            }
        }
        while (imageBytes > imageLimit && !images.empty()) {
            auto oldest = images.begin();
            for (auto it = images.begin(); it != images.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            imageBytes -= oldest->second.bytes;
            cairo_surface_destroy(oldest->second.surface);
            images.erase(oldest);
        }
        // Entries not drawn for a long while (their nodes are likely gone)
        // are let go even under the limits.
        if (clock % 256 == 0) {
            for (auto it = layouts.begin(); it != layouts.end();) {
                // Written as an addition because the counters are unsigned, and clock -
                // kIdleFrames would wrap during the first 1800 frames.
                if (it->second.lastUse + kIdleFrames < clock) {
                    g_object_unref(it->second.layout);
                    it = layouts.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto it = shaped.begin(); it != shaped.end();) {
                if (it->second.lastUse + kIdleFrames < clock) {
                    g_object_unref(it->second.layout);
                    it = shaped.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto it = images.begin(); it != images.end();) {
                if (it->second.lastUse + kIdleFrames < clock) {
                    imageBytes -= it->second.bytes;
                    cairo_surface_destroy(it->second.surface);
                    it = images.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Masks have no hard limit: above 64, those unused for more than 600 frames go, and the
        // ones in recent use stay.
        if (masks.size() > 64) {
            for (auto it = masks.begin(); it != masks.end();) {
                if (it->second.lastUse + 600 < clock) {
                    cairo_surface_destroy(it->second.a8);
                    it = masks.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    // Finds the node's layout in up to three steps: its own entry, the shared one for the same
    // content, or a fresh shaping. The cache keeps the reference, so the result is for use during
    // the current frame.
    PangoLayout* layoutFor(const Text& t) {
        LayoutKey key{t.text(), t.font(), t.fontSize(), t.boxWidth(), t.align()};
        auto& e = layouts[&t];
        e.lastUse = clock;
        // The revision says nothing changed; the key guards against a node
        // freed and another made at the same address.
        if (e.layout && e.revision == t.revision() && e.key == key) return e.layout;
        if (e.layout && e.key == key) {
            e.revision = t.revision();
            return e.layout;
        }
        if (e.layout) g_object_unref(e.layout);
        // Hits above return without reaching this line, so a shared entry can grow old and be
        // dropped while a node still draws with its layout; the node's own reference keeps that
        // layout alive.
        Shaped& s = shaped[PangoTextMetrics::layoutKey(key.text, key.font, key.size, key.width, key.align)];
        if (!s.layout) {
            s.layout = PangoTextMetrics::shared().makeLayout(key.text, key.font, key.size, key.width, key.align);
            shapes++;
        }
        s.lastUse = clock;
        // A second reference for the node's entry: the one from makeLayout belongs to shaped, and
        // the two entries are dropped independently.
        e.layout = PANGO_LAYOUT(g_object_ref(s.layout));
        e.key = std::move(key);
        e.revision = t.revision();
        return e.layout;
    }

    // The bitmap as a surface of about w x h device pixels: pre-scaled once
    // so that drawing it each frame is a near 1:1 copy.
    cairo_surface_t* imageSurface(const BitmapPtr& bmp, int w, int h) {
        // Uses the bitmap as it is when no size is given, when it already fits, or when the copy
        // would pass 4096 x 4096 = 16777216 pixels. Storing the natural size in the key lets those
        // cases share one entry.
        const bool natural = w <= 0 || h <= 0 || (w == bmp->width && h == bmp->height) ||
                             static_cast<double>(w) * h > 4096.0 * 4096.0;
        ImageKey key{bmp.get(), natural ? bmp->width : w, natural ? bmp->height : h};
        auto it = images.find(key);
        if (it != images.end() && it->second.hold == bmp) {
            it->second.lastUse = clock;
            return it->second.surface;
        }
        if (it != images.end()) {  // a freed bitmap's address came back
            imageBytes -= it->second.bytes;
            cairo_surface_destroy(it->second.surface);
            images.erase(it);
        }
        ImageEntry e;
        e.hold = bmp;
        e.lastUse = clock;
        cairo_surface_t* src = wrap(*bmp);
        if (natural) {
            e.surface = src;
            e.bytes = bmp->data.size();  // the held pixels count against the limit too
        } else {
            e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.w, key.h);
            e.bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(e.surface)) * key.h;
            cairo_t* c = cairo_create(e.surface);
            // A 200 x 100 bitmap wanted at 100 x 50 is drawn at scale 0.5, and the entry counts
            // 400 * 50 = 20000 bytes.
            cairo_scale(c, static_cast<double>(key.w) / bmp->width, static_cast<double>(key.h) / bmp->height);
            cairo_set_source_surface(c, src, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
            // Padding repeats the edge pixels; without it the filter would mix in transparency at
            // the borders and soften them.
            cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
            cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
            cairo_paint(c);
            cairo_destroy(c);
            cairo_surface_destroy(src);
        }
        imageBytes += e.bytes;
        return images.emplace(key, std::move(e)).first->second.surface;
    }

    // A8 coverage from the luminance of the mask picture (transparent = hidden).
    cairo_surface_t* maskSurface(const std::string& path) {
        BitmapPtr bmp = ImageCache::instance().load(path);
        if (!bmp || bmp->width == 0 || bmp->height == 0) return nullptr;
        auto& e = masks[path];
        e.lastUse = clock;
        if (e.a8 && e.source == bmp) return e.a8;
        if (e.a8) cairo_surface_destroy(e.a8);
        e.source = bmp;
        e.a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, bmp->width, bmp->height);
        cairo_surface_flush(e.a8);
        unsigned char* dst = cairo_image_surface_get_data(e.a8);
        const int ds = cairo_image_surface_get_stride(e.a8);
        for (int y = 0; y < bmp->height; ++y) {
            for (int x = 0; x < bmp->width; ++x) {
                std::uint32_t v = bmp->pixel(x, y);
                unsigned r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
                // The weights add up to 256, so white gives 255 and the result fits a byte; pure
                // red gives 77. Premultiplied channels already fade with alpha, which is why
                // transparent pixels come out as 0.
                dst[static_cast<std::size_t>(y) * ds + x] =
                    static_cast<unsigned char>((r * 77 + g * 150 + b * 29 + 128) >> 8);
            }
        }
        cairo_surface_mark_dirty(e.a8);
        return e.a8;
    }

    // --- drawing ------------------------------------------------------------------------
    void drawNode(cairo_t* cr, const Node& n) {
        // Written as a negated test so that a NaN alpha is skipped as well.
        if (!n.visible() || !(n.alpha() > 0)) return;
        cairo_matrix_t m = toCairo(n.localTransform());
        // A scale of 0 (a common tween start) or a bad number would put the
        // Cairo context in an error state and blank the rest of the frame.
        if (!usable(m)) return;
        cairo_save(cr);
        cairo_transform(cr, &m);
        const bool layered = n.filtered() || n.mask().kind != MaskKind::None;
        if (layered) {
            drawLayered(cr, n);
        } else if (isGroupKind(n.kind()) && n.alpha() < 1) {
            auto& g = static_cast<const Group&>(n);
            if (g.numChildren() > 0) {
                if (n.kind() == NodeKind::Container) clipTo(cr, static_cast<const Container&>(n).clipRect());
                // Children are drawn into a group and faded once. Fading them one by one would let
                // overlaps show: two opaque shapes at 0.5 would cover 0.75 where they meet, not
                // 0.5.
                cairo_push_group(cr);
                drawContent(cr, n, 1);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, n.alpha());
            }
        } else if (isGroupKind(n.kind()) || visibleIn(cr, n)) {
            // Groups are not tested as a whole, since the leaves below them are checked one by
            // one. A group gets here with an alpha of 1 or more, so the value passed on matters to
            // leaves alone.
            drawContent(cr, n, n.alpha());
        }
        cairo_restore(cr);
    }

    // False when the node's box lies wholly outside the clip: off-screen rows
    // of a long list are then neither shaped nor drawn.
    static bool visibleIn(cairo_t* cr, const Node& n) {
        double x0, y0, x1, y1;
        // The extents come back in the node's own points, because its transform is already
        // applied. Under rotation they are an enclosing box, so the test errs towards drawing.
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        Bounds b = drawBounds(n);
        return !(b.xMax < x0 || b.xMin > x1 || b.yMax < y0 || b.yMin > y1);
    }

    static void clipTo(cairo_t* cr, const Bounds& b) {
        cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
        cairo_clip(cr);
    }

    void fillAndStroke(cairo_t* cr, const Node& n, double alpha) {
        if (drawsColor(n.fill())) {
            setColor(cr, n.fill(), alpha);
            // Preserving the path lets the stroke reuse it; a plain fill would consume it.
            if (n.strokeWidth() > 0 && drawsColor(n.stroke())) cairo_fill_preserve(cr);
            else cairo_fill(cr);
        }
        if (n.strokeWidth() > 0 && drawsColor(n.stroke())) {
            setColor(cr, n.stroke(), alpha);
            cairo_set_line_width(cr, n.strokeWidth());
            cairo_stroke(cr);
        }
        // Drops the path when neither branch used it, or it would join the next shape.
        cairo_new_path(cr);
    }

    // The node's own drawing and its children, in the node's points.
    void drawContent(cairo_t* cr, const Node& n, double alpha) {
        switch (n.kind()) {
            case NodeKind::Group:
            case NodeKind::Container: {
                auto& g = static_cast<const Group&>(n);
                if (n.kind() == NodeKind::Container) {
                    cairo_save(cr);
                    clipTo(cr, static_cast<const Container&>(n).clipRect());
                }
                for (auto& c : g.children()) drawNode(cr, *c);
                if (n.kind() == NodeKind::Container) cairo_restore(cr);
                break;
            }
            case NodeKind::Rect: {
                Bounds b = n.localBounds();
                cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
                fillAndStroke(cr, n, alpha);
                break;
            }
            case NodeKind::RoundedRect: {
                roundedRectPath(cr, n.localBounds(), static_cast<const RoundedRect&>(n).radius());
                fillAndStroke(cr, n, alpha);
                break;
            }
            case NodeKind::Circle: {
                Bounds b = n.localBounds();
                double r = static_cast<const Circle&>(n).radius();
                if (r <= 0) break;
                cairo_new_sub_path(cr);
                cairo_arc(cr, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, r, 0, 2 * M_PI);
                fillAndStroke(cr, n, alpha);
                break;
            }
            case NodeKind::Line: {
                auto& l = static_cast<const Line&>(n);
                if (l.points().size() < 2 || l.strokeWidth() <= 0 || !drawsColor(l.stroke())) break;
                cairo_move_to(cr, l.points()[0].x, l.points()[0].y);
                for (std::size_t i = 1; i < l.points().size(); ++i)
                    cairo_line_to(cr, l.points()[i].x, l.points()[i].y);
                cairo_set_line_width(cr, l.strokeWidth());
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                setColor(cr, l.stroke(), alpha);
                cairo_stroke(cr);
                break;
            }
            case NodeKind::Image: drawImage(cr, static_cast<const Image&>(n), alpha); break;
            case NodeKind::Text: drawText(cr, static_cast<const Text&>(n), alpha, nullptr); break;
            case NodeKind::EmbossedText: {
                auto& t = static_cast<const EmbossedText&>(n);
                drawText(cr, t, alpha, &t);
                break;
            }
        }
    }

    void drawText(cairo_t* cr, const Text& t, double alpha, const EmbossedText* emboss) {
        if (t.text().empty()) return;
        PangoLayout* layout = layoutFor(t);
        Bounds b = t.localBounds();
        auto show = [&](const Color& c, double dy) {
            if (!drawsColor(c)) return;
            cairo_move_to(cr, b.xMin, b.yMin + dy);
            setColor(cr, c, alpha);
            pango_cairo_show_layout(cr, layout);
        };
        if (emboss) {
            // The highlight goes one point up and the shadow one point down, as y grows downwards;
            // the face drawn last covers their middle.
            show(emboss->highlight, -1);
            show(emboss->shadow, 1);
        }
        show(t.fill(), 0);
        cairo_new_path(cr);
    }

    void drawImage(cairo_t* cr, const Image& img, double alpha) {
        BitmapPtr bmp = img.bitmap();
        if (!bmp || bmp->width <= 0 || bmp->height <= 0) return;
        Bounds b = img.localBounds();
        if (!(b.width() > 0 && b.height() > 0 && b.width() < 1e7 && b.height() < 1e7)) return;
        const Color& tint = img.fill();
        const bool tinted = !(tint.r == 1 && tint.g == 1 && tint.b == 1);
        const double paintAlpha = alpha * tint.a;
        if (paintAlpha <= 0) return;

        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        // The lengths of the transformed unit vectors give the scale of the two axes even under
        // rotation: a 100 x 50 image at scale 2 needs 200 x 100 pixels.
        const double sx = std::hypot(ctm.xx, ctm.yx), sy = std::hypot(ctm.xy, ctm.yy);
        // Past a screenful the picture is drawn from its natural size.
        const double fw = b.width() * sx, fh = b.height() * sy;
        // Zero asks imageSurface for the natural size; a tiny picture still gets at least one
        // pixel.
        const int dw = fw < 8192 ? std::max(1, static_cast<int>(std::lround(fw))) : 0;
        const int dh = fh < 8192 ? std::max(1, static_cast<int>(std::lround(fh))) : 0;
        cairo_surface_t* surf = imageSurface(bmp, dw, dh);
        const int sw = cairo_image_surface_get_width(surf), sh = cairo_image_surface_get_height(surf);

        cairo_save(cr);
        if (tinted) {
            // Bound the group to the picture, draw it opaque, multiply by the tint.
            cairo_new_path(cr);
            imagePath(cr, img, b);
            cairo_clip(cr);
            cairo_push_group(cr);
            paintImage(cr, img, b, surf, sw, sh, 1);
            cairo_pattern_t* pic = cairo_pop_group(cr);
            cairo_push_group(cr);
            cairo_set_source(cr, pic);
            cairo_paint(cr);
            // Multiplies the picture by the tint where the picture has coverage: an opaque channel
            // of 0.8 under a tint of 0.5 becomes 0.4. Using the picture as the mask keeps its
            // transparent parts clear.
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
            cairo_mask(cr, pic);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, paintAlpha);
            cairo_pattern_destroy(pic);
        } else {
            paintImage(cr, img, b, surf, sw, sh, paintAlpha);
        }
        cairo_restore(cr);
    }

    static void imagePath(cairo_t* cr, const Image& img, const Bounds& b) {
        if (!img.hasCornerOffsets()) {
            cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
            return;
        }
        auto q = corners(img, b);
        cairo_move_to(cr, q[0].x, q[0].y);
        for (int i = 1; i < 4; ++i) cairo_line_to(cr, q[i].x, q[i].y);
        cairo_close_path(cr);
    }

    static std::array<Point, 4> corners(const Image& img, const Bounds& b) {
        // The offsets follow the corner order top left, top right, bottom right, bottom left,
        // which imagePath and the grid in paintImage rely on.
        const auto& o = img.cornerOffsets();
        return {Point{b.xMin + o[0].x, b.yMin + o[0].y}, Point{b.xMax + o[1].x, b.yMin + o[1].y},
                Point{b.xMax + o[2].x, b.yMax + o[2].y}, Point{b.xMin + o[3].x, b.yMax + o[3].y}};
    }

    static void paintImage(cairo_t* cr, const Image& img, const Bounds& b, cairo_surface_t* surf, int sw, int sh,
                           double alpha) {
        if (!img.hasCornerOffsets()) {
            cairo_save(cr);
            // The padded source has no end, so the clip is what confines the paint to the box.
            cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
            cairo_clip(cr);
            cairo_translate(cr, b.xMin, b.yMin);
            cairo_scale(cr, b.width() / sw, b.height() / sh);
            cairo_set_source_surface(cr, surf, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
            return;
        }
        // Moved corners: a bilinear grid of triangles, each mapped affinely
        // from the picture; close to a projective warp for moderate moves.
        auto q = corners(img, b);
        // Blends along the top and bottom edges by u, then between them by v. With no offsets,
        // at(0.5, 0.5) would be the centre of the box.
        auto at = [&](double u, double v) {
            Point top{q[0].x + (q[1].x - q[0].x) * u, q[0].y + (q[1].y - q[0].y) * u};
            Point bot{q[3].x + (q[2].x - q[3].x) * u, q[3].y + (q[2].y - q[3].y) * u};
            return Point{top.x + (bot.x - top.x) * v, top.y + (bot.y - top.y) * v};
        };
        constexpr int N = 8;
        // Triangles are drawn without antialiasing and overlapping, so their
        // shared edges leave no seam; the quad's own outline is the smooth clip.
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        const double scale = std::max(1e-6, std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx)));
        // 0.75 device pixels expressed in points: at a scale of 2 that is 0.375. The floor on
        // scale avoids dividing by 0.
        const double grow = 0.75 / scale;
        cairo_save(cr);
        imagePath(cr, img, b);
        cairo_clip(cr);
        // The group gathers the overlapping triangles so that alpha is applied once; it also
        // confines the antialias setting, which the pop restores.
        cairo_push_group(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (int j = 0; j < N; ++j) {
            for (int i = 0; i < N; ++i) {
                const double u0 = double(i) / N, u1 = double(i + 1) / N, v0 = double(j) / N, v1 = double(j + 1) / N;
                Point d[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
                Point s[4] = {{u0 * sw, v0 * sh}, {u1 * sw, v0 * sh}, {u1 * sw, v1 * sh}, {u0 * sw, v1 * sh}};
                const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (auto& t : tris)
                    triangle(cr, surf, s[t[0]], s[t[1]], s[t[2]], d[t[0]], d[t[1]], d[t[2]], grow);
            }
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }

    static void triangle(cairo_t* cr, cairo_surface_t* surf, Point s0, Point s1, Point s2, Point d0, Point d1,
                         Point d2, double growBy) {
        const double sa = s1.x - s0.x, sb = s1.y - s0.y, sc = s2.x - s0.x, sd = s2.y - s0.y;
        const double det = sa * sd - sc * sb;
        if (std::abs(det) < 1e-12) return;
        const double da = d1.x - d0.x, db = d1.y - d0.y, dc = d2.x - d0.x, dd = d2.y - d0.y;
        // A = D * S^-1
        const double ia = sd / det, ib = -sb / det, ic = -sc / det, id = sa / det;
        cairo_matrix_t m;
        // The matrix sends the source edges to the target edges, and x0 and y0 then pin s0 to d0.
        // For s (0,0), (10,0), (10,10) and d (0,0), (20,0), (20,20) it is a plain scale of 2.
        m.xx = da * ia + dc * ib;
        m.xy = da * ic + dc * id;
        m.yx = db * ia + dd * ib;
        m.yy = db * ic + dd * id;
        m.x0 = d0.x - (m.xx * s0.x + m.xy * s0.y);
        m.y0 = d0.y - (m.yx * s0.x + m.yy * s0.y);
        // A collapsed target gives a singular matrix, which would put the Cairo context in an
        // error state.
        if (std::abs(m.xx * m.yy - m.xy * m.yx) < 1e-12) return;
        // Grow the triangle a little about its centre so neighbours overlap
        // and no seam shows between them.
        const double cx = (d0.x + d1.x + d2.x) / 3, cy = (d0.y + d1.y + d2.y) / 3;
        auto grow = [&](Point p) {
            double dx = p.x - cx, dy = p.y - cy, len = std::hypot(dx, dy);
            // Pushes the corner outwards by growBy: a distance of 10 with 0.375 becomes 10.375. A
            // corner on the centre stays put, which avoids a division by 0.
            double k = len > 0 ? (len + growBy) / len : 1;
            return Point{cx + dx * k, cy + dy * k};
        };
        Point g0 = grow(d0), g1 = grow(d1), g2 = grow(d2);
        cairo_save(cr);
        cairo_move_to(cr, g0.x, g0.y);
        cairo_line_to(cr, g1.x, g1.y);
        cairo_line_to(cr, g2.x, g2.y);
        cairo_close_path(cr);
        cairo_clip(cr);
        // Applied after the clip, because the corners are in node points while the source is
        // placed in surface pixels.
        cairo_transform(cr, &m);
        cairo_set_source_surface(cr, surf, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // The box a node draws in, in its own points (children included).
    static Bounds drawBounds(const Node& n) {
        Bounds b = n.localBounds();
        // Groups: room for their children's strokes, which their bounds leave out.
        double pad = isGroupKind(n.kind()) ? 4 : 1;
        // Half the stroke lies outside the outline, so a width of 6 gives a plain leaf a pad of 1
        // + 3 = 4.
        if (n.strokeWidth() > 0) pad += n.strokeWidth() / 2;
        if (n.kind() == NodeKind::EmbossedText) pad += 1;
        b.xMin -= pad, b.yMin -= pad, b.xMax += pad, b.yMax += pad;
        return b;
    }

    // Drawn off-screen in device pixels, filtered and masked, then composited.
    void drawLayered(cairo_t* cr, const Node& n) {
        Bounds lb = drawBounds(n);
        double pts[4][2] = {{lb.xMin, lb.yMin}, {lb.xMax, lb.yMin}, {lb.xMax, lb.yMax}, {lb.xMin, lb.yMax}};
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        // All four corners are mapped, since rotation can make any of them the extreme one in
        // device space.
        for (auto& p : pts) {
            cairo_user_to_device(cr, &p[0], &p[1]);
            x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]);
            x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
        }
        const Filter& f = n.filter();
        if (f.kind == FilterKind::Blur) {
            // Room for the blur to spread, in device pixels: size 5 gives a box radius of 2 and a
            // reach of 6, which is 5 + 1.
            const double r = std::max(0.0, f.blurSize) + 1;
            x0 -= r, y0 -= r, x1 += r, y1 += r;
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double cx0, cy0, cx1, cy1;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        cairo_restore(cr);
        x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
        if (!(x1 > x0 && y1 > y0)) return;
        // Rounds outwards to whole pixels: 10.3 to 20.2 becomes a start of 10 and a width of 11.
        const int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
        const int w = static_cast<int>(std::ceil(x1)) - ix0, h = static_cast<int>(std::ceil(y1)) - iy0;
        if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 8192.0 * 8192.0) return;

        cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* lc = cairo_create(layer);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The translation is the last step of the matrix, already in device pixels, so subtracting
        // the layer's origin moves pixel (ix0, iy0) to (0, 0) under any scale or rotation.
        m.x0 -= ix0, m.y0 -= iy0;
        cairo_set_matrix(lc, &m);
        drawContent(lc, n, 1);
        // Cairo has to finish its drawing before the filters touch the memory, and be told about
        // the change before it draws again.
        cairo_surface_flush(layer);
        applyFilters(cairo_image_surface_get_data(layer), w, h, cairo_image_surface_get_stride(layer), n.greyscale(),
                     f);
        cairo_surface_mark_dirty(layer);
        // Masked after filtering, so a blur does not soften the mask's edge. The context still
        // carries the node's transform, which places the mask in node points.
        applyMask(lc, n);
        cairo_destroy(lc);

        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, layer, ix0, iy0);
        cairo_paint_with_alpha(cr, n.alpha());
        cairo_restore(cr);
        cairo_surface_destroy(layer);
    }

    void applyMask(cairo_t* lc, const Node& n) {
        const Mask& mk = n.mask();
        if (mk.kind == MaskKind::None) return;
        // For a Group a default Bounds stands in for the measured box, so its children do not move
        // the mask's centre.
        Bounds b = n.kind() == NodeKind::Group ? Bounds{} : n.localBounds();
        const double cx = (b.xMin + b.xMax) / 2 + mk.x, cy = (b.yMin + b.yMax) / 2 + mk.y;
        // A mask scaled to nothing hides the whole node, and the early return keeps a singular
        // matrix away from Cairo.
        if (std::abs(mk.xScale) < 1e-9 || std::abs(mk.yScale) < 1e-9) {
            cairo_set_operator(lc, CAIRO_OPERATOR_CLEAR);
            cairo_paint(lc);
            return;
        }
        cairo_save(lc);
        cairo_translate(lc, cx, cy);
        // Scaling after the translation leaves the offset unscaled; unequal scales turn the circle
        // into an ellipse.
        cairo_scale(lc, mk.xScale, mk.yScale);
        // DEST_IN is unbounded in Cairo: everything outside the mask is cleared.
        cairo_set_operator(lc, CAIRO_OPERATOR_DEST_IN);
        if (mk.kind == MaskKind::Circle) {
            cairo_arc(lc, 0, 0, std::max(0.0, mk.radius), 0, 2 * M_PI);
            cairo_set_source_rgba(lc, 0, 0, 0, 1);
            cairo_fill(lc);
        } else if (cairo_surface_t* a8 = maskSurface(mk.path)) {
            const int mw = cairo_image_surface_get_width(a8), mh = cairo_image_surface_get_height(a8);
            // Centres the picture, one mask pixel to a point before scaling. Outside the picture
            // the source is transparent, so that area is cleared. When maskSurface returns null
            // this branch is skipped and the layer stays unmasked.
            cairo_translate(lc, -mw / 2.0, -mh / 2.0);
            cairo_set_source_surface(lc, a8, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(lc), CAIRO_FILTER_GOOD);
            cairo_paint(lc);
        }
        cairo_restore(lc);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

Renderer& Renderer::shared() {
    static Renderer* r = new Renderer();  // outlives every node that may still be drawn
    return *r;
}

BitmapPtr Renderer::renderStage(const Stage& stage, bool background) {
    auto bmp = std::make_shared<Bitmap>();
    renderStage(stage, *bmp, background);
    return bmp;
}

void Renderer::renderStage(const Stage& stage, Bitmap& target, bool background) {
    const double s = stage.pixelScale() > 0 ? stage.pixelScale() : 1;
    // 320 x 480 points at scale 2 give 640 x 960 pixels; a scale that is not positive counts as 1.
    const int w = std::max(0, static_cast<int>(std::lround(stage.contentWidth() * s)));
    const int h = std::max(0, static_cast<int>(std::lround(stage.contentHeight() * s)));
    if (target.width != w || target.height != h) {
        target.width = w, target.height = h, target.stride = w * 4;
        target.data.assign(static_cast<std::size_t>(target.stride) * h, 0);
    } else {
        // A target of the right size keeps its buffer but has to be cleared, as nodes are blended
        // over what is there.
        std::fill(target.data.begin(), target.data.end(), 0);
    }
    if (w == 0 || h == 0) return;
    if (background) {
        const Color& c = stage.background;
        // Colours are stored premultiplied: red 1 at alpha 0.5 gives 128 in both the red and the
        // alpha byte.
        const auto ch = [&](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * c.a * 255)); };
        const std::uint32_t px = (static_cast<std::uint32_t>(std::lround(std::clamp(c.a, 0.0, 1.0) * 255)) << 24) |
                                 (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
        auto* p = reinterpret_cast<std::uint32_t*>(target.data.data());
        std::fill(p, p + static_cast<std::size_t>(w) * h, px);
    }
    render(stage, target, s);
}

void Renderer::render(const Node& root, Bitmap& target, double pixelScale, double originX, double originY) {
    // Refuses a buffer smaller than its stride and height claim, as Cairo writes into this memory
    // directly.
    if (target.width <= 0 || target.height <= 0 || target.data.size() < std::size_t(target.stride) * target.height)
        return;
    if (!(pixelScale > 0) || !std::isfinite(pixelScale) || !std::isfinite(originX) || !std::isfinite(originY)) return;
    // One tick per call: entries used while drawing are stamped with it and so count as the
    // newest.
    impl_->clock++;
    cairo_surface_t* surf = wrap(target);
    cairo_t* cr = cairo_create(surf);
    cairo_scale(cr, pixelScale, pixelScale);
    // A point lands at (p - origin) * pixelScale, so x 110 with origin 100 and scale 2 goes to
    // pixel 20.
    cairo_translate(cr, -originX, -originY);
    // drawNode applies the root's own transform alone, so a node inside a tree needs its parent's
    // first to appear where the stage shows it.
    if (root.parent()) {
        cairo_matrix_t m = toCairo(root.parent()->contentTransform());
        if (usable(m)) cairo_transform(cr, &m);
        else cairo_scale(cr, 0, 0);  // nothing to see: leaves the context in a harmless error
    }
    impl_->drawNode(cr, root);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    impl_->trim();
}

// Draws under the transform and clip already set on cr, and does not add the transforms of the
// node's parents. The call counts as a frame for the caches.
void Renderer::draw(cairo_t* cr, const Node& node) {
    impl_->clock++;
    impl_->drawNode(cr, node);
    impl_->trim();
}

std::size_t Renderer::cachedLayouts() const { return impl_->layouts.size(); }
std::size_t Renderer::cachedImageBytes() const { return impl_->imageBytes; }
std::size_t Renderer::shapeCount() const { return impl_->shapes; }
void Renderer::clearCaches() { impl_->clear(); }
void Renderer::setCacheLimits(std::size_t layouts, std::size_t imageBytes) {
    // At least one layout is allowed. The trim applies the new limits at once, so this call
    // belongs between frames.
    impl_->layoutLimit = std::max<std::size_t>(1, layouts);
    impl_->imageLimit = imageBytes;
    impl_->trim();
}

} // namespace tav
