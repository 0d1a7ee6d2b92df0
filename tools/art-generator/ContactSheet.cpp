/*
 * Lays the art table out as a grid of tiles on one cairo image and saves it as a PNG. Each entry's
 * large variant is loaded from disk, shrunk if needed, painted over a checkerboard and labelled
 * with the name and size from the table. A picture that fails to load gets a cross and its path is
 * collected while the loop goes on, so failures are reported only after the sheet has been
 * written.
 */
#include "tools/art-generator/ContactSheet.h"

#include "tools/art-generator/ArtTable.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace tav::art {

namespace {

constexpr int kColumns = 10;
constexpr int kTileW = 150;
// Narrower than the tile, so the label gets the full 150 and the picture is centred with 15 on
// each side.
constexpr int kPicture = 120;   // the square each picture is fitted into
constexpr int kLabelH = 34;
constexpr int kGap = 10;
constexpr int kHeaderH = 36;
constexpr int kShownScale = 3;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double cell = 8;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.62, 0.62, 0.62);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.52, 0.52, 0.52);
    // The light colour is already down, so only cells with an odd row plus column are added to the
    // path, then filled at once. The clip trims cells that stick out when the size is no multiple
    // of 8.
    for (int r = 0; r * cell < h; ++r)
        for (int c = 0; c * cell < w; ++c)
            if ((r + c) % 2) cairo_rectangle(cr, x + c * cell, y + r * cell, cell, cell);
    cairo_fill(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double x, double y, double w, double px, int lines) {
    PangoLayout* l = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string("Roboto");
    pango_font_description_set_absolute_size(fd, px * PANGO_SCALE);
    pango_layout_set_font_description(l, fd);
    pango_font_description_free(fd);
    // Pango takes the width in its own units, PANGO_SCALE to a pixel.
    pango_layout_set_width(l, int(w * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_CHAR);
    // A negative height is a number of lines, not a size; text beyond it ends in an ellipsis.
    // Wrapping by character lets long file names without spaces break.
    pango_layout_set_height(l, -lines);
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
    pango_layout_set_text(l, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
}

} // namespace

bool writeContactSheet(const std::string& resourcesDir, const std::string& outPng, std::string* error) {
    // Rounds up, so a partly filled last row still gets its space: 101 files would need 11 rows.
    const int rows = int((kArtFileCount + kColumns - 1) / kColumns);
    const int width = kColumns * kTileW + (kColumns + 1) * kGap;
    const int height = kHeaderH + rows * (kPicture + kLabelH + kGap) + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    label(cr, "resources/art: " + std::to_string(kArtFileCount) + " files, @3x variants fitted into " +
                  std::to_string(kPicture) + " px (pictures smaller than that at their own size)",
          kGap, 10, width - 2 * kGap, 14, 1);

    std::string missing;
    for (std::size_t i = 0; i < kArtFileCount; ++i) {
        const ArtFile& f = kArtFiles[i];
        // Entry 12 is in column 2, row 1: x = 10 + 2 * 160 = 330 and y = 36 + 164 = 200.
        const double x = kGap + double(i % kColumns) * (kTileW + kGap);
        const double y = kHeaderH + double(i / kColumns) * (kPicture + kLabelH + kGap);
        const double px = x + (kTileW - kPicture) / 2.0;
        checkerboard(cr, px, y, kPicture, kPicture);

        const std::string path = resourcesDir + "/" + variantPath(f.path, kShownScale);
        // Cairo returns a surface with an error status rather than null, so the status must be
        // checked, and the surface is destroyed on both paths.
        cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
            const int pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
            // Capped at 1 so small pictures are never enlarged: 288 pixels shrink by 120/288,
            // while 96 pixels stay as they are with 12 free on each side.
            const double k = std::min(1.0, double(kPicture) / std::max(pw, ph));
            cairo_save(cr);
            cairo_translate(cr, px + (kPicture - pw * k) / 2, y + (kPicture - ph * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            if (!missing.empty()) missing += ", ";
            missing += path;
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
            cairo_set_line_width(cr, 4);
            cairo_move_to(cr, px + 10, y + 10);
            cairo_line_to(cr, px + kPicture - 10, y + kPicture - 10);
            cairo_move_to(cr, px + kPicture - 10, y + 10);
            cairo_line_to(cr, px + 10, y + kPicture - 10);
            cairo_stroke(cr);
        }
        cairo_surface_destroy(pic);

        // Drops the first folder of the path. Without a slash, npos + 1 wraps to 0 and the whole
        // path is kept.
        std::string name(f.path.substr(f.path.find('/') + 1));
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        label(cr, name + "  " + std::to_string(f.width) + "\u00d7" + std::to_string(f.height), x,
              y + kPicture + 3, kTileW, 10, 2);
    }
    cairo_destroy(cr);
    const cairo_status_t st = cairo_surface_write_to_png(sheet, outPng.c_str());
    cairo_surface_destroy(sheet);
    // A failed write is reported first, and the list of missing files is then left out of the
    // message.
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + outPng + ": " + cairo_status_to_string(st);
        return false;
    }
    if (!missing.empty()) {
        if (error) *error = "missing or unreadable: " + missing;
        return false;
    }
    return true;
}

} // namespace tav::art
