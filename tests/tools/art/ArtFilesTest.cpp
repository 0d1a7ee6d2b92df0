// The committed art against its table: every file exists at each scale and
// the engine's loader decodes it at the table's size, backgrounds are clear,
// no stray file lies beside them, and every art file the app's code names
// is in the table.

#include "tools/art-generator/ArtTable.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tav::art {
namespace {

namespace sfs = std::filesystem;

const std::string kResources = std::string(TAVRIN_SOURCE_DIR) + "/resources";

std::set<std::string> tablePaths() {
    std::set<std::string> s;
    for (const ArtFile& f : kArtFiles) s.insert(std::string(f.path));
    return s;
}

BitmapPtr load(const ArtFile& f, int scale) {
    ImageError err = ImageError::None;
    BitmapPtr b = ImageCache::instance().load(kResources + "/" + variantPath(f.path, scale), &err);
    EXPECT_EQ(err, ImageError::None) << variantPath(f.path, scale) << ": " << imageErrorName(err);
    return b;
}

TEST(ArtTable, OneEntryPerPngUnderArt) {
    EXPECT_EQ(tablePaths().size(), kArtFileCount) << "a path is listed twice";
    for (const ArtFile& f : kArtFiles) {
        SCOPED_TRACE(std::string(f.path));
        EXPECT_EQ(f.path.substr(0, 4), "art/");
        EXPECT_TRUE(f.path.ends_with(".png"));
        EXPECT_TRUE(fs::FileSystem::validName(fs::Dir::Resources, std::string(f.path)));
        EXPECT_GT(f.width, 0);
        EXPECT_GT(f.height, 0);
        if (f.kind == Kind::Glyph || f.kind == Kind::GlyphFill || f.kind == Kind::StandIn) {
            EXPECT_FALSE(f.what.empty());
        }
    }
}

TEST(ArtTable, VariantNamesGoBeforeTheExtension) {
    EXPECT_EQ(variantPath("art/icons/ic_close_white_.png", 1), "art/icons/ic_close_white_.png");
    EXPECT_EQ(variantPath("art/icons/ic_close_white_.png", 2), "art/icons/ic_close_white_@2x.png");
    EXPECT_EQ(variantPath("art/article/492.Forward.png", 3), "art/article/492.Forward@3x.png");
}

TEST(ArtFiles, EveryFileDecodesAtItsSizeAtEveryScale) {
    for (const ArtFile& f : kArtFiles) {
        for (int s : kScales) {
            SCOPED_TRACE(variantPath(f.path, s));
            BitmapPtr b = load(f, s);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->width, f.width * s);
            EXPECT_EQ(b->height, f.height * s);
        }
    }
}

// Through the app's own route: a resource name, the content scale of the
// device, and the natural size the image reports in points.
TEST(ArtFiles, LoaderPicksTheVariantOfTheContentScale) {
    const sfs::path data = sfs::path(::testing::TempDir()) / "art-files-test";
    fs::FileSystem files(fs::Roots::under(data.string(), kResources), nullptr);
    fs::FileSystem::setCurrent(&files);
    const struct {
        double contentScale;
        const char* suffix;
    } cases[] = {{1, ""}, {1.5, "@2x"}, {2, "@2x"}, {2.5, "@3x"}, {3, "@3x"}};
    for (const auto& c : cases) {
        Image::setContentScale(c.contentScale);
        for (const ArtFile& f : kArtFiles) {
            SCOPED_TRACE(std::string(f.path) + " at scale " + std::to_string(c.contentScale));
            ImageError err = ImageError::None;
            auto img = Image::create(nullptr, fs::Dir::Resources, std::string(f.path), 0, 0, &err);
            ASSERT_TRUE(img) << imageErrorName(err);
            EXPECT_TRUE(img->path().ends_with(std::string(c.suffix) + ".png")) << img->path();
            EXPECT_DOUBLE_EQ(img->naturalWidth(), f.width);
            EXPECT_DOUBLE_EQ(img->naturalHeight(), f.height);
        }
    }
    Image::setContentScale(1);
    fs::FileSystem::setCurrent(nullptr);
}

int alphaAt(const Bitmap& b, int x, int y) {
    int r, g, bl, a;
    b.rgba(x, y, r, g, bl, a);
    return a;
}

bool anyInk(const Bitmap& b) {
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (alphaAt(b, x, y) > 0) return true;
    return false;
}

// Icons and shapes sit on a clear background; a mask is opaque, white in its
// disc and black around it; a resting button face is all clear.
TEST(ArtFiles, BackgroundsAreClearExceptOpaqueArt) {
    for (const ArtFile& f : kArtFiles) {
        SCOPED_TRACE(std::string(f.path));
        BitmapPtr b = load(f, 2);
        ASSERT_TRUE(b);
        const int w = b->width - 1, h = b->height - 1;
        const int corners[4] = {alphaAt(*b, 0, 0), alphaAt(*b, w, 0), alphaAt(*b, 0, h), alphaAt(*b, w, h)};
        switch (f.kind) {
        case Kind::Clear:
            EXPECT_FALSE(anyInk(*b));
            break;
        case Kind::Mask: {
            int r, g, bl, a;
            b->rgba(0, 0, r, g, bl, a);
            EXPECT_EQ(a, 255);
            EXPECT_EQ(r, 0);
            b->rgba(b->width / 2, b->height / 2, r, g, bl, a);
            EXPECT_EQ(a, 255);
            EXPECT_EQ(r, 255);
            break;
        }
        case Kind::Fade:
            EXPECT_GT(alphaAt(*b, w / 2, 0), 0);
            EXPECT_EQ(alphaAt(*b, w / 2, h), 0);
            break;
        case Kind::StandIn:
        case Kind::SignIn:
        case Kind::AppBar:
        case Kind::AppBarLabels:
            // Rounded corners: the very corner pixel is at most half covered.
            for (int c : corners) EXPECT_LT(c, 128);
            EXPECT_TRUE(anyInk(*b));
            break;
        default:
            for (int c : corners) EXPECT_EQ(c, 0);
            EXPECT_TRUE(anyInk(*b));
            break;
        }
    }
}

TEST(ArtFiles, NoFileBesideTheTable) {
    std::set<std::string> expected;
    for (const ArtFile& f : kArtFiles)
        for (int s : kScales) expected.insert(variantPath(f.path, s));
    for (const auto& e : sfs::recursive_directory_iterator(kResources + "/art")) {
        if (!e.is_regular_file()) continue;
        const std::string rel = sfs::relative(e.path(), kResources).generic_string();
        EXPECT_TRUE(expected.count(rel)) << rel << " is not a file of the art table";
    }
}

// A name the code uses but the table lacks would fail only when that screen
// is drawn; this finds it at once.
TEST(ArtFiles, EveryArtFileTheCodeNamesIsInTheTable) {
    const std::set<std::string> table = tablePaths();
    const std::regex name(R"(art/[A-Za-z0-9_@./-]+\.png)");
    int scanned = 0;
    for (const char* dir : {"core", "widgets", "cards", "screens", "app"}) {
        const sfs::path root = sfs::path(TAVRIN_SOURCE_DIR) / dir;
        if (!sfs::is_directory(root)) continue;
        for (const auto& e : sfs::recursive_directory_iterator(root)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            ++scanned;
            for (std::sregex_iterator it(s.begin(), s.end(), name), end; it != end; ++it)
                EXPECT_TRUE(table.count(it->str())) << it->str() << " named in " << e.path().string();
        }
    }
    EXPECT_GT(scanned, 0);
}

} // namespace
} // namespace tav::art
