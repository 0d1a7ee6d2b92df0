/*
 * Draws one entry of the art table onto the caller's cairo context, with `drawArt` choosing the
 * routine by kind. Coordinates run from 0 to the entry's width and height, so a scale set on the
 * context beforehand enlarges the same drawing. Shape helpers only add to the current path and the
 * caller fills it, while text goes through a Pango layout that is measured before it is placed.
 * Kinds that use the icon font can fail on an unknown glyph name; the other known kinds return
 * true.
 */
#include "tools/art-generator/Draw.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tav::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A layout is a GObject, so it is released by dropping its reference, on early returns too.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Splits 0xAARRGGBB into cairo's 0 to 1 channels. `alpha` multiplies the colour's own alpha:
// 0x99000000 has 0.6, and with 0.5 it is painted at 0.3.
void setColor(cairo_t* cr, std::uint32_t argb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0 * alpha);
}

// Unhinted outlines at exact sizes, so the three variants are the same drawing.
Layout makeLayout(cairo_t* cr, const char* family, double px, const std::string& text) {
    Layout layout(pango_cairo_create_layout(cr));
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), fo);
    cairo_font_options_destroy(fo);
    // The font options were changed on the context after the layout was created, so the layout has
    // to be told to drop what it worked out before.
    pango_layout_context_changed(layout.get());
    PangoFontDescription* fd = pango_font_description_from_string(family);
    // An absolute size is in device units and does not depend on a screen resolution, so `px`
    // means the same as the other coordinates here.
    pango_font_description_set_absolute_size(fd, px * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return layout;
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// The box of the pixels actually drawn, used to centre or fit a shape. Its x and y are seldom 0,
// so callers have to subtract them.
Box inkBox(PangoLayout* l) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(l, &ink, &logical);
    return {double(ink.x) / PANGO_SCALE, double(ink.y) / PANGO_SCALE, double(ink.width) / PANGO_SCALE,
            double(ink.height) / PANGO_SCALE};
}

// The box of the line including its ascent, descent and advance. Labels are placed by it, so their
// height does not depend on which letters they contain.
Box logicalBox(PangoLayout* l) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(l, &ink, &logical);
    return {double(logical.x) / PANGO_SCALE, double(logical.y) / PANGO_SCALE,
            double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

// The icon font turns a ligature name into one glyph; anything else (a name
// this version of the font lacks) comes out as several letters.
Layout glyphLayout(cairo_t* cr, std::string_view name, double em, std::string* error) {
    Layout l = makeLayout(cr, kIconFont, em, std::string(name));
    int glyphs = 0;
    PangoLayoutIter* it = pango_layout_get_iter(l.get());
    do {
        // The iterator also stops at the end of a line, where the run is null.
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) glyphs += run->glyphs->num_glyphs;
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    // The count of unknown glyphs catches a name that comes out as a single placeholder box, which
    // the first test alone would accept.
    if (glyphs != 1 || pango_layout_get_unknown_glyphs_count(l.get()) != 0) {
        if (error) *error = "the icon font has no glyph named \"" + std::string(name) + "\"";
        return nullptr;
    }
    return l;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side, so larger values give fully rounded ends
    // instead of arcs that cross.
    r = std::min({r, w / 2, h / 2});
    // Starts without a current point; otherwise cairo would draw a line from the last one to the
    // first arc. The arcs themselves are joined by the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// A glyph's em box of `em` points with its top-left corner at (x, y).
bool glyphAt(cairo_t* cr, std::string_view name, double x, double y, double em, std::uint32_t color,
             double alpha, std::string* error) {
    // The glyph is checked before anything is saved or drawn, so a failure leaves the context as
    // it was.
    Layout l = glyphLayout(cr, name, em, error);
    if (!l) return false;
    cairo_save(cr);
    setColor(cr, color, alpha);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, l.get());
    cairo_restore(cr);
    return true;
}

// Text whose drawn shape is centred on (cx, cy), at most maxW wide and maxH high.
void fitText(cairo_t* cr, const char* family, const std::string& text, double cx, double cy, double maxW,
             double maxH, bool knockout) {
    // Laid out at a reference size of 100 and measured; the context is then scaled to fit.
    Layout l = makeLayout(cr, family, 100, text);
    Box ink = inkBox(l.get());
    // Text without ink, such as spaces, would divide by zero below, so nothing is drawn.
    if (ink.w <= 0 || ink.h <= 0) return;
    // The smaller ratio satisfies both limits: ink of 60 by 70 in 30 by 28 gives min(0.5, 0.4) =
    // 0.4, so 24 by 28.
    double k = std::min(maxW / ink.w, maxH / ink.h);
    cairo_save(cr);
    // CLEAR erases what lies under the letters whatever the current colour is, so the square must
    // be filled first. The restore below brings the normal operator back.
    if (knockout) cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Transforms act on the drawing in reverse order: the ink's centre moves to the origin, is
    // scaled there and then goes to (cx, cy).
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -(ink.x + ink.w / 2), -(ink.y + ink.h / 2));
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, l.get());
    cairo_restore(cr);
}

bool drawGlyph(cairo_t* cr, const ArtFile& f, std::string* error) {
    // A 96 point file with glyphEm 0.6 gets an em of 57.6, which leaves 19.2 points of margin on
    // each side.
    const double em = std::min(f.width, f.height) * f.glyphEm;
    Layout l = glyphLayout(cr, f.what, em, error);
    if (!l) return false;
    cairo_save(cr);
    cairo_translate(cr, f.width / 2.0, f.height / 2.0);
    // The turn is about the box's centre, before the em box is shifted into place. With y pointing
    // down a positive angle is clockwise, so 45 makes a left arrow point up and left.
    cairo_rotate(cr, f.rotate * kPi / 180);
    cairo_translate(cr, -em / 2, -em / 2);
    setColor(cr, f.color);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, l.get());
    cairo_restore(cr);
    return true;
}

bool drawGlyphFill(cairo_t* cr, const ArtFile& f, std::string* error) {
    Layout l = glyphLayout(cr, f.what, 100, error);
    if (!l) return false;
    // Fits the ink and not the em box, whose empty margins would keep the shape from filling the
    // file. One factor serves both directions, so the shape keeps its proportions and may touch
    // the margin on one axis only.
    Box ink = inkBox(l.get());
    // Half a point of margin keeps the anti-aliased edge inside the box.
    const double k = std::min((f.width - 1) / ink.w, (f.height - 1) / ink.h);
    cairo_save(cr);
    cairo_translate(cr, f.width / 2.0, f.height / 2.0);
    cairo_rotate(cr, f.rotate * kPi / 180);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -(ink.x + ink.w / 2), -(ink.y + ink.h / 2));
    setColor(cr, f.color);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, l.get());
    cairo_restore(cr);
    return true;
}

// A letter mark in a rounded square: plainly ours, in no company's typeface.
void standIn(cairo_t* cr, std::string_view letters, double cx, double cy, double side, std::uint32_t color,
             bool knockout, std::uint32_t letterColor) {
    setColor(cr, color);
    roundedRect(cr, cx - side / 2, cy - side / 2, side, side, side * 0.2);
    cairo_fill(cr);
    // Knocked-out letters are erased, so they need no colour.
    if (!knockout) setColor(cr, letterColor);
    // Two or more letters get more width, and the height limit is the same for both. A 35.25 side
    // leaves "G+" 25.38 by 19.74.
    const double maxW = side * (letters.size() > 1 ? 0.72 : 0.6);
    fitText(cr, "Roboto Bold", std::string(letters), cx, cy, maxW, side * 0.56, knockout);
}

void drawStandIn(cairo_t* cr, const ArtFile& f) {
    // A 47 point icon gets a square of 47 * 0.75 = 35.25, while a 512 file with kFullBleed gets
    // all 512.
    const double box = std::min(f.width, f.height);
    // Icon files keep the icon grid's margin (18 of 24); a logo file is all mark.
    const double side = (f.flags & kFullBleed) ? box : box * 0.75;
    standIn(cr, f.what, f.width / 2.0, f.height / 2.0, side, f.color, f.flags & kKnockout, kWhite);
}

void drawDisc(cairo_t* cr, const ArtFile& f) {
    setColor(cr, f.color);
    disc(cr, f.width / 2.0, f.height / 2.0, std::min(f.width, f.height) / 2.0);
    cairo_fill(cr);
}

void drawFabFace(cairo_t* cr, const ArtFile& f) {
    const double r = std::min(f.width, f.height) / 2.0;
    // For the 49 point face r is 24.5, m is 2.45 and the face radius is 22.05.
    const double m = r * 0.1;  // room for the shadow
    const double cx = f.width / 2.0, cy = f.height / 2.0;
    const double face = r - m;
    // The shadow's centre is half a margin lower than the box's. Its gradient starts under the
    // face, at 0.8 of the face radius, so no gap shows at the rim, and reaches clear at r.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy + m * 0.5, face * 0.8, cx, cy + m * 0.5, r);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    disc(cr, cx, cy + m * 0.5, r);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    setColor(cr, f.color);
    // Drawn after the shadow to cover its middle, and raised a little so that more shadow shows
    // below than above.
    disc(cr, cx, cy - m * 0.3, face);
    cairo_fill(cr);
}

void drawGlow(cairo_t* cr, const ArtFile& f) {
    cairo_save(cr);
    cairo_translate(cr, f.width / 2.0, f.height / 2.0);
    // Half the width and half the height become one unit each, so the round gradient and the unit
    // disc come out as an ellipse: 35 by 38 for a 70 by 76 box.
    cairo_scale(cr, f.width / 2.0, f.height / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const double a = ((f.color >> 24) & 0xFF) / 255.0;
    const double rgb[3] = {((f.color >> 16) & 0xFF) / 255.0, ((f.color >> 8) & 0xFF) / 255.0,
                           (f.color & 0xFF) / 255.0};
    cairo_pattern_add_color_stop_rgba(p, 0, rgb[0], rgb[1], rgb[2], 0.5 * a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, rgb[0], rgb[1], rgb[2], 0.3 * a);
    cairo_pattern_add_color_stop_rgba(p, 1, rgb[0], rgb[1], rgb[2], 0);
    cairo_set_source(cr, p);
    disc(cr, 0, 0, 1);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void drawFade(cairo_t* cr, const ArtFile& f) {
    const double a = ((f.color >> 24) & 0xFF) / 255.0;
    const double r = ((f.color >> 16) & 0xFF) / 255.0, g = ((f.color >> 8) & 0xFF) / 255.0,
                 b = (f.color & 0xFF) / 255.0;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, f.height);
    // An eased ramp: a straight one shows a visible edge where it ends.
    for (int i = 0; i <= 8; ++i) {
        // Cairo blends in straight lines between stops, so nine stops stand in for the curve (1 -
        // t)². Halfway down, an alpha of 0.6 has fallen to 0.15 and not 0.3.
        const double t = i / 8.0;
        const double e = (1 - t) * (1 - t);
        cairo_pattern_add_color_stop_rgba(p, t, r, g, b, a * e);
    }
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawMask(cairo_t* cr, const ArtFile& f) {
    // Paint covers the corners too, so every pixel is opaque and the disc's smooth edge blends
    // into greys instead of into transparency.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    setColor(cr, f.color);
    disc(cr, f.width / 2.0, f.height / 2.0, std::min(f.width, f.height) / 2.0);
    cairo_fill(cr);
}

void drawTarget(cairo_t* cr, const ArtFile& f, bool lit) {
    const double cx = f.width / 2.0, cy = f.height / 2.0;
    const double R = std::min(f.width, f.height) / 2.0;
    // The halo goes down first so that the rings and the dot are drawn over it.
    if (lit) {
        setColor(cr, f.color, 0.35);
        disc(cr, cx, cy, R);
        cairo_fill(cr);
    }
    setColor(cr, f.color);
    const double line = R * (lit ? 0.16 : 0.12);
    cairo_set_line_width(cr, line);
    cairo_new_path(cr);
    // A stroke spreads to both sides of its path. Taking off half the line keeps the ring's outer
    // edge at 0.78 R in both states, although the lit line is thicker.
    cairo_arc(cr, cx, cy, R * 0.78 - line / 2, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, R * 0.45 - line / 2, 0, 2 * kPi);
    cairo_stroke(cr);
    disc(cr, cx, cy, R * (lit ? 0.2 : 0.16));
    cairo_fill(cr);
    // Sight ticks through the outer ring.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        // Quarter turns: right, down, left and up. The round cap adds half a line width, so
        // stopping at R - line / 2 makes the ticks end exactly at the edge of the box.
        const double a = i * kPi / 2;
        cairo_move_to(cr, cx + std::cos(a) * R * 0.62, cy + std::sin(a) * R * 0.62);
        cairo_line_to(cr, cx + std::cos(a) * (R - line / 2), cy + std::sin(a) * (R - line / 2));
    }
    cairo_stroke(cr);
}

// The wordmark: the name in heavy lower case over a bar that breaks into a dot.
void drawLogo(cairo_t* cr, const ArtFile& f) {
    const double w = f.width, h = f.height;
    setColor(cr, f.color);
    // The name is centred at 0.4 of the height and at most 0.58 high, so it ends at 0.69 at the
    // lowest, clear of the bar at 0.8.
    fitText(cr, "Roboto Black", std::string(f.what), w / 2, h * 0.4, w * 0.88, h * 0.58, false);
    const double barY = h * 0.8, barH = h * 0.08;
    // A radius of half the height gives the bar round ends. The bar stops at 0.78 of the width,
    // which leaves a gap before the dot at 0.9.
    roundedRect(cr, w * 0.06, barY, w * 0.72, barH, barH / 2);
    cairo_fill(cr);
    disc(cr, w * 0.9, barY + barH / 2, barH * 0.75);
    cairo_fill(cr);
}

void bubble(cairo_t* cr, const std::string& text, double x, double y, int tip, double tipAt) {
    // tip: 0 up (tipAt = x of the tip), 1 left, 2 right (tipAt = y).
    Layout l = makeLayout(cr, "Roboto Medium", 10.5, text);
    Box lb = logicalBox(l.get());
    const double padX = 6, padY = 3, t = 5;
    const double w = lb.w + 2 * padX, h = lb.h + 2 * padY;
    // For a tip on the right, `x` is the bubble's right edge, because the caller cannot know the
    // width before the text is measured; otherwise it is the left edge.
    if (tip == 2) x -= w;
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.13, 0.16, 0.19, 0.94);
    roundedRect(cr, x, y, w, h, 4);
    cairo_fill(cr);
    cairo_new_path(cr);
    if (tip == 0) {
        // The triangle only shares an edge with the body. Both are slightly transparent, so an
        // overlap would show as a darker patch.
        cairo_move_to(cr, tipAt - t, y);
        cairo_line_to(cr, tipAt, y - t);
        cairo_line_to(cr, tipAt + t, y);
    } else if (tip == 1) {
        cairo_move_to(cr, x, tipAt - t);
        cairo_line_to(cr, x - t, tipAt);
        cairo_line_to(cr, x, tipAt + t);
    } else {
        cairo_move_to(cr, x + w, tipAt - t);
        cairo_line_to(cr, x + w + t, tipAt);
        cairo_line_to(cr, x + w, tipAt + t);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Taking off the box's own origin puts its corner, not the layout's, at the padding.
    cairo_move_to(cr, x + padX - lb.x, y + padY - lb.y);
    pango_cairo_show_layout(cr, l.get());
    cairo_restore(cr);
}

void storyCard(cairo_t* cr, double x, double y, double w, double h, bool pictureOnTop) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    roundedRect(cr, x, y, w, h, 3);
    cairo_fill(cr);
    double lx = x + 6, ly = y + 7, lw = w - 12;
    cairo_set_source_rgb(cr, 0.69, 0.75, 0.77);
    if (pictureOnTop) {
        roundedRect(cr, x + 4, y + 4, w - 8, h * 0.52, 2);
        cairo_fill(cr);
        // The text bars start 6 below the picture, which ends at 4 + 0.52 h.
        ly = y + 4 + h * 0.52 + 6;
    } else {
        // The picture is a square as high as the card less 4 on each side. The bars begin 6 to its
        // right, and the 16 taken off the width leaves 6 free at the card's right edge.
        const double side = h - 8;
        roundedRect(cr, x + 4, y + 4, side, side, 2);
        cairo_fill(cr);
        lx = x + side + 10;
        lw = w - side - 16;
    }
    const double widths[3] = {0.92, 0.64, 0.4};
    for (int i = 0; i < 3; ++i) {
        // The last bar is the shortest and is paler than the two above it.
        if (i == 2) cairo_set_source_rgb(cr, 0.81, 0.85, 0.86);
        else cairo_set_source_rgb(cr, 0.47, 0.56, 0.61);
        roundedRect(cr, lx, ly + i * 9, lw * widths[i], 5, 2.5);
        cairo_fill(cr);
    }
}

bool appBarInside(cairo_t* cr, const ArtFile& f, bool labels, std::string* error) {
    const double w = f.width, h = f.height;
    cairo_set_source_rgb(cr, 0.925, 0.937, 0.945);
    cairo_paint(cr);
    // The picture is built in bands: a darker strip from 0 to 8, the bar from 8 to 80 and the
    // cards from 88 on.
    setColor(cr, kBlue);
    cairo_rectangle(cr, 0, 0, w, 8);
    cairo_fill(cr);
    setColor(cr, f.color);
    cairo_rectangle(cr, 0, 8, w, 72);
    cairo_fill(cr);
    if (!glyphAt(cr, "menu", 8, 17, 22, kWhite, 1, error)) return false;
    if (!glyphAt(cr, "search", w - 30, 17, 22, kWhite, 1, error)) return false;
    // The "Menu" bubble takes the title's place, so the title appears only without labels. It is
    // centred on y 28, the middle of the 22 point icons that start at 17.
    if (!labels) {
        Layout title = makeLayout(cr, "Roboto Medium", 14, "Tavrin News");
        Box lb = logicalBox(title.get());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 40, 28 - lb.h / 2 - lb.y);
        pango_cairo_show_layout(cr, title.get());
    }
    // The tab strip: five tabs, the first one chosen.
    const char* tabs[5] = {"home", "gps_fixed", "whatshot", "place", "tag"};
    // Tabs share the width but stop at 64: a 248 wide picture gets 49.6 each, while a 595 wide one
    // gets 64 and leaves the rest of the strip empty.
    const double tabW = std::min(w / 5, 64.0);
    for (int i = 0; i < 5; ++i) {
        const double cx = tabW * (i + 0.5);
        if (!glyphAt(cr, tabs[i], cx - 9, 55, 18, kWhite, i == 0 ? 1 : 0.6, error)) return false;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 77, tabW, 3);
    cairo_fill(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 80, 0, 84);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, 80, w, 4);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // Story cards: stacked on a phone, side by side on a wide picture.
    const double top = 88, gap = 6;
    // 248 by 182 has a ratio of 1.36 and gets two stacked cards of height (182 - 88 - 12) / 2 =
    // 41; 595 by 201 has 2.96 and gets three cards about 190 wide.
    if (w / h < 2) {
        const double ch = (h - top - gap - 6) / 2;
        storyCard(cr, 6, top, w - 12, ch, false);
        storyCard(cr, 6, top + ch + gap, w - 12, ch, false);
    } else {
        const double cw = (w - 4 * gap) / 3;
        for (int i = 0; i < 3; ++i) storyCard(cr, gap + i * (cw + gap), top, cw, h - top - 6, true);
    }
    // Drawn last to lie over the cards. The side tips end one point short of their icons: at width
    // 248 the search tip reaches 217 and its icon starts at 218. The third bubble points at the
    // middle of the third tab.
    if (labels) {
        bubble(cr, "Menu", 36, 19, 1, 28);
        bubble(cr, "Search", w - 36, 19, 2, 28);
        bubble(cr, "Swipe for more tabs", tabW * 2.5 - 48, 88, 0, tabW * 2.5);
    }
    return true;
}

bool drawAppBar(cairo_t* cr, const ArtFile& f, bool labels, std::string* error) {
    cairo_save(cr);
    roundedRect(cr, 0, 0, f.width, f.height, 6);
    cairo_clip(cr);
    // The result is kept until after the restore, so the rounded clip is removed from the caller's
    // context even when a glyph was missing.
    const bool ok = appBarInside(cr, f, labels, error);
    cairo_restore(cr);
    return ok;
}

void drawSignIn(cairo_t* cr, const ArtFile& f) {
    const double w = f.width, h = f.height;
    setColor(cr, f.color);
    roundedRect(cr, 0, 0, w, h, 4);
    cairo_fill(cr);
    const double side = h * 0.6, markX = h * 0.2;
    // The button's colours are swapped for the mark: a white square with the letter in the
    // button's colour.
    standIn(cr, "F", markX + side / 2, h / 2, side, kWhite, false, f.color);
    Layout l = makeLayout(cr, "Roboto Medium", h * 0.34, std::string(f.what));
    Box lb = logicalBox(l.get());
    // At a height of 46 the mark starts at 9.2 and is 27.6 wide, so the label's space starts at
    // 46. The label is centred between there and a right margin of 9.2.
    const double left = markX + side + h * 0.2;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, left + (w - left - h * 0.2 - lb.w) / 2 - lb.x, h / 2 - lb.h / 2 - lb.y);
    pango_cairo_show_layout(cr, l.get());
}

} // namespace

bool drawArt(cairo_t* cr, const ArtFile& f, std::string* error) {
    switch (f.kind) {
    case Kind::Glyph: return drawGlyph(cr, f, error);
    case Kind::GlyphFill: return drawGlyphFill(cr, f, error);
    case Kind::StandIn: drawStandIn(cr, f); return true;
    case Kind::Disc: drawDisc(cr, f); return true;
    case Kind::FabFace: drawFabFace(cr, f); return true;
    case Kind::Glow: drawGlow(cr, f); return true;
    case Kind::Fade: drawFade(cr, f); return true;
    case Kind::Mask: drawMask(cr, f); return true;
    case Kind::Target: drawTarget(cr, f, false); return true;
    case Kind::TargetLit: drawTarget(cr, f, true); return true;
    case Kind::Logo: drawLogo(cr, f); return true;
    case Kind::AppBar: return drawAppBar(cr, f, false, error);
    case Kind::AppBarLabels: return drawAppBar(cr, f, true, error);
    case Kind::SignIn: drawSignIn(cr, f); return true;
    // Drawing nothing is a success here; the surface keeps what it had.
    case Kind::Clear: return true;
    }
    // Reached only by a value outside the enumerators, since each of them returns from the switch.
    // A new kind therefore needs its own case.
    if (error) *error = "unknown kind of drawing";
    return false;
}

} // namespace tav::art
