/*
 * Drives screen capture and image loading end to end and checks the resulting pixels. The fixture
 * draws a red square and a green one on a 40 x 30 point stage at scale 2; the capture tests then
 * take regions of it as a PNG file, a bitmap or an image node. Regions are given in points, while
 * the units argument decides whether the result has device pixels or one pixel per point. The last
 * test leaves capture aside and follows an image file through rewriting and breakage, so it relies
 * on the shared ImageCache and its decode counter.
 */
#include "RenderTestUtil.h"

#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/render/Capture.h"

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace tav::testing {
namespace {

// The shapes are held by local pointers in the constructor, yet they are still drawn in the tests
// because their parent groups keep them alive.
struct Captures : RenderFixture {
    TempDir tmp;
    Captures() {
        // Captures in device pixels take their density from this, so it must be set before a test
        // captures. Calls to frame() overwrite it with their own scale.
        stage->setPixelScale(2);
        stage->background = Color{0, 0, 1};  // never in a capture
        auto r = Rect::create(layer(), 10, 10, 10, 10);
        r->setFill(1, 0, 0);
        auto top = Rect::create(stage->top(), 30, 20, 5, 5);  // the top layer is captured too
        top->setFill(0, 1, 0);
    }
};

// The file name has no extension on purpose: the PNG must land at that very path, and loading it
// back must work without help from the name.
TEST_F(Captures, RegionIntoPngOfExactlyTheGivenName) {
    const std::string path = tmp.file("shot");
    ASSERT_TRUE(Capture::toPng(*stage, path, {5, 5, 35, 25}, CaptureUnits::Pixels, &renderer));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".png"));
    auto bmp = ImageCache::instance().load(path);
    ASSERT_TRUE(bmp);
    // 35 x 25 points at scale 2 give 70 x 50 pixels.
    EXPECT_EQ(bmp->width, 70);
    EXPECT_EQ(bmp->height, 50);
    EXPECT_TRUE(near(px(*bmp, 0, 0), kClear));                 // nothing drawn: transparent
    EXPECT_TRUE(near(px(*bmp, 10, 10), kRed));                 // content (10,10) at region (5,5)
    EXPECT_TRUE(near(px(*bmp, 9, 10), kClear));
    // Point (31, 21) of the stage, less the region's origin (5, 5), is (26, 16), which lies inside
    // the green square at 30..35 by 20..25.
    EXPECT_TRUE(near(px(*bmp, 2 * 26, 2 * 16), {0, 255, 0, 255}));
}

TEST_F(Captures, UnitsWholeScreenAndFailures) {
    // An empty region stands for the whole stage: 40 x 30 points at scale 2 give 80 x 60 pixels.
    auto whole = Capture::toBitmap(*stage, {}, CaptureUnits::Pixels, &renderer);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 80);
    EXPECT_EQ(whole->height, 60);
    auto points = Capture::toBitmap(*stage, {10, 10, 10, 10}, CaptureUnits::Points, &renderer);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->width, 10);
    // One pixel per point here, so (5, 5) is stage point (15, 15), the middle of the red square.
    EXPECT_TRUE(near(px(*points, 5, 5), kRed));
    // A region hanging off the screen is cut to it; one wholly off gives nothing.
    auto cut = Capture::toBitmap(*stage, {30, 20, 100, 100}, CaptureUnits::Points, &renderer);
    ASSERT_TRUE(cut);
    // The stage ends at (40, 30), so 10 x 10 points are left from (30, 20) on.
    EXPECT_EQ(cut->width, 10);
    EXPECT_EQ(cut->height, 10);
    EXPECT_FALSE(Capture::toBitmap(*stage, {50, 50, 10, 10}, CaptureUnits::Points, &renderer));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN in either the position or the size must give no bitmap, and must not be taken for the
    // empty region that means the whole stage.
    EXPECT_FALSE(Capture::toBitmap(*stage, {nan, 0, 10, 10}, CaptureUnits::Points, &renderer));
    EXPECT_FALSE(Capture::toBitmap(*stage, {0, 0, nan, 10}, CaptureUnits::Points, &renderer));
    // The parent folders don't exist and are not created by the call, so the write fails and is
    // reported through the return value.
    EXPECT_FALSE(Capture::toPng(*stage, tmp.file("no/such/dir/shot.png"), {}, CaptureUnits::Pixels, &renderer));
    EXPECT_FALSE(writePng(Bitmap{}, tmp.file("empty.png")));
}

TEST_F(Captures, IntoAnImageNodePlacedWhereTaken) {
    auto img = Capture::toImage(*stage, layer(), {8, 8, 20, 20}, CaptureUnits::Pixels, &renderer);
    ASSERT_TRUE(img);
    EXPECT_DOUBLE_EQ(img->x(), 8);
    EXPECT_DOUBLE_EQ(img->y(), 8);
    EXPECT_DOUBLE_EQ(img->width(), 20);
    EXPECT_DOUBLE_EQ(img->height(), 20);
    // The node measures 20 points but carries 40 pixels, so detail is kept when it is drawn at
    // scale 2.
    EXPECT_EQ(img->bitmap()->width, 40);
    // Laid over the screen it covers the same pixels; hide the original to see it.
    layer()->child(0)->setVisible(false);
    // The red seen now can come from the captured image alone. The square spans points 10..20,
    // hence pixels 20..39, and pixel 19 is already outside.
    auto f = frame(2);
    EXPECT_TRUE(near(px(*f, 20, 20), kRed));
    EXPECT_TRUE(near(px(*f, 39, 39), kRed));
    EXPECT_TRUE(near(px(*f, 19, 20), kClear));
}

// Writes an RGB picture of one colour as JPEG bytes into `path`.
void writeJpeg(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgb(16 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    std::vector<unsigned char> out;
    // The encoder hands its output over in pieces, so the callback appends to the vector passed as
    // context instead of assigning.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int n) {
            auto* v = static_cast<std::vector<unsigned char>*>(ctx);
            v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
        },
        &out, 16, 16, 3, rgb.data(), 95);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the caller changes its time or draws it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
}

TEST_F(Captures, ImageFilesDecodeByContentAndAgainWhenRewritten) {
    const std::string path = tmp.file("photo.png");  // JPEG inside
    writeJpeg(path, 255, 0, 0);
    // Starts as an error value so that the check for None proves a successful load writes to it.
    ImageError err = ImageError::Missing;
    auto img = Image::fromPath(layer(), path, 10, 10, &err);
    ASSERT_TRUE(img);
    EXPECT_EQ(err, ImageError::None);
    EXPECT_DOUBLE_EQ(img->naturalWidth(), 16);
    img->setPosition(25, 0);
    // JPEG is lossy, hence the wide tolerance of 12. The image covers x 25..35, so (30, 5) is its
    // middle.
    EXPECT_TRUE(near(px(*frame(1), 30, 5), kRed, 12));

    // Same size, new content and time: the next frame shows the new picture.
    writeJpeg(path, 0, 0, 255);
    // Two writes in quick succession may get the same timestamp, and the length may match too;
    // moving the time forward makes the change visible.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_TRUE(near(px(*frame(1), 30, 5), {0, 0, 255, 255}, 12));

    std::ofstream(tmp.file("junk.png")) << "not a picture";
    EXPECT_FALSE(Image::fromPath(layer(), tmp.file("junk.png"), 0, 0, &err));
    EXPECT_EQ(err, ImageError::Undecodable);
    // The drawn picture turned broken: the last good one stays, and the broken
    // file is not read again each frame.
    const std::size_t before = ImageCache::instance().decodes();
    // No time change is needed here: the text is far shorter than the JPEG, and the write replaces
    // the time that was pushed ahead above.
    std::ofstream(path, std::ios::trunc) << "broken now";
    EXPECT_TRUE(near(px(*frame(1), 30, 5), {0, 0, 255, 255}, 12));
    frame(1);
    frame(1);
    // Three frames were drawn but one decode was added, so a failed attempt counts once and its
    // outcome is remembered.
    EXPECT_EQ(ImageCache::instance().decodes(), before + 1);
    EXPECT_FALSE(Image::fromPath(layer(), tmp.file("none.png"), 0, 0, &err));
    EXPECT_EQ(err, ImageError::Missing);
}

} // namespace
} // namespace tav::testing
