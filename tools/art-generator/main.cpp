// art-generator: draws every file of the art table into the resource
// directory (plain, "@2x" and "@3x") and writes a contact sheet of them.
//
//   art-generator [--resources DIR] [--sheet FILE] [--sheet-only]
//
// --resources is the resource directory (the files go under its "art/");
// --sheet names the contact sheet's PNG (none without it); --sheet-only
// draws nothing and makes the sheet from the files already there.

#include "tools/art-generator/ArtTable.h"
#include "tools/art-generator/ContactSheet.h"
#include "tools/art-generator/Draw.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace tav::art;

bool writeFile(const std::string& resources, const ArtFile& f, int scale, std::string* error) {
    const std::filesystem::path out = std::filesystem::path(resources) / variantPath(f.path, scale);
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    if (ec) {
        *error = "cannot create " + out.parent_path().string() + ": " + ec.message();
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width * scale, f.height * scale);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    bool ok = drawArt(cr, f, error);
    cairo_destroy(cr);
    if (ok) {
        cairo_surface_flush(s);
        const cairo_status_t st = cairo_surface_write_to_png(s, out.c_str());
        if (st != CAIRO_STATUS_SUCCESS) {
            *error = "cannot write " + out.string() + ": " + cairo_status_to_string(st);
            ok = false;
        }
    }
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::string resources = "resources";
    std::string sheet;
    bool sheetOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) {
            resources = argv[++i];
        } else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc) {
            sheet = argv[++i];
        } else if (!std::strcmp(argv[i], "--sheet-only")) {
            sheetOnly = true;
        } else {
            std::fprintf(stderr, "usage: %s [--resources DIR] [--sheet FILE] [--sheet-only]\n", argv[0]);
            return 2;
        }
    }
    if (!sheetOnly) {
        for (const ArtFile& f : kArtFiles) {
            for (int scale : kScales) {
                std::string error;
                if (!writeFile(resources, f, scale, &error)) {
                    std::fprintf(stderr, "art-generator: %.*s: %s\n", int(f.path.size()), f.path.data(),
                                 error.c_str());
                    return 1;
                }
            }
        }
        std::printf("art-generator: %zu files at %zu scales in %s\n", kArtFileCount, std::size(kScales),
                    resources.c_str());
    }
    if (!sheet.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(sheet).parent_path(), ec);
        std::string error;
        if (!writeContactSheet(resources, sheet, &error)) {
            std::fprintf(stderr, "art-generator: contact sheet: %s\n", error.c_str());
            return 1;
        }
        std::printf("art-generator: contact sheet %s\n", sheet.c_str());
    }
    return 0;
}
