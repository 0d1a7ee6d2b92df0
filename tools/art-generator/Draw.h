// Draw: paints one file of the art table with Cairo and Pango.
//
// `drawArt` paints into a context whose user space is the file's box in
// points (0..width x 0..height, already scaled to the variant's pixels) on a
// transparent surface. Glyphs come from the Material Icons font by ligature
// name; text from Roboto. It returns false, with the reason in *error, when
// a glyph name is not in the installed font (it would come out as letters).
#pragma once

#include "tools/art-generator/ArtTable.h"

#include <string>

typedef struct _cairo cairo_t;

namespace tav::art {

inline constexpr const char* kIconFont = "Material Icons";

bool drawArt(cairo_t* cr, const ArtFile& file, std::string* error);

} // namespace tav::art
