// Images in the four-plane layout: size, bytes, and putting them back.
#include "platform/graph/image.h"

#include <random>
#include <vector>

#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;
namespace video = platform::video;

namespace {

using ImageTest = GraphTest;

// Sizes the buffer with ImageSize and lets GetImage fill it. The 0xAA start value makes a byte
// that GetImage skips stand out, also in the trailing bytes, which the tests expect to be 0.
std::vector<uint8_t> Take(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> image(graph::ImageSize(x1, y1, x2, y2), 0xAA);
    graph::GetImage(x1, y1, x2, y2, image);
    return image;
}

// Writes the framebuffer directly, so viewport and write mode play no part. A given seed gives the
// same picture on each run, and the mask keeps the values to colours 0 to 15.
void Scatter(unsigned seed) {
    std::mt19937 random(seed);
    auto& fb = video::Graphics();
    for (int i = 0; i < fb.width * fb.height; ++i) {
        fb.pixels[size_t(i)] = uint8_t(random() & 15);
    }
}

TEST_F(ImageTest, SizeIsHeaderPlanesAndTwoTrailingBytes) {
    struct Case {
        int x1, y1, x2, y2;
        size_t size;
    };
    // The size is 4 header bytes, four planes of whole bytes per row, and 2 more. A row of 640
    // pixels gives 4 + 4 * 80 + 2 = 326; 9 pixels need 2 bytes per plane, so 4 + 4 * 2 + 2 = 14.
    // Swapped corners give the same size.
    const Case cases[] = {
        {0, 0, 639, 0, 326}, {639, 0, 0, 0, 326}, {0, 0, 0, 0, 10},
        {0, 0, 7, 1, 14},    {5, 5, 13, 5, 14},   {0, 0, 483, 131, 4 + 4 * 61 * 132 + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph::ImageSize(c.x1, c.y1, c.x2, c.y2), c.size);
    }
}

TEST_F(ImageTest, BytesArePlanesPerRowLeftmostPixelInBit7) {
    for (int x = 0; x < 10; ++x) {
        graph::PutPixel(x, 0, x);
        graph::PutPixel(x, 1, 15);
    }
    // If the unused low bits of a row's last byte took in this neighbour, the blue plane would end
    // in 0x60 instead of 0x40.
    graph::PutPixel(10, 0, 15);  // outside the image
    const std::vector<uint8_t> expected = {
        0x09, 0x00, 0x01, 0x00,                          // width - 1, height - 1
        0x55, 0x40, 0x33, 0x00, 0x0F, 0x00, 0x00, 0xC0,  // colours 0..9: blue, green, red, intensity
        0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0,  // colour 15
        0x00, 0x00,
    };
    EXPECT_EQ(Take(0, 0, 9, 1), expected);
    // Off the screen reads as colour 0.
    graph::Bar(0, 349, 3, 349);
    // The image is 8 wide and 2 high. In row 349 the left four pixels lie off the screen and the
    // right four are colour 15, hence 0x0F in each plane; row 350 is wholly off the screen.
    EXPECT_EQ(Take(-4, 349, 3, 350), (std::vector<uint8_t>{7, 0, 1, 0, 0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ImageTest, GetThenPutRestoresTheRegionByteForByte) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // The regions start and end off byte boundaries (441 pixels leave one in the last byte), fill
    // the bottom row, or are a single pixel.
    for (const Case& c : {Case{100, 20, 540, 336}, Case{0, 349, 639, 349}, Case{3, 3, 3, 3}, Case{7, 0, 16, 9}}) {
        Scatter(unsigned(c.x1 + c.y1));
        const std::vector<uint8_t> image = Take(c.x1, c.y1, c.x2, c.y2);
        // This copies the whole framebuffer, so the comparison also catches a put that changes
        // pixels outside the region.
        const auto before = video::Graphics().pixels;
        graph::SetFillStyle(graph::FillStyle::Solid, 0);
        graph::Bar(c.x1, c.y1, c.x2, c.y2);
        graph::PutImage(c.x1, c.y1, image, graph::PutOp::Copy);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole framebuffer.
        EXPECT_TRUE(video::Graphics().pixels == before) << c.x1 << "," << c.y1;
        EXPECT_EQ(Take(c.x1, c.y1, c.x2, c.y2), image);
    }
}

TEST_F(ImageTest, PutOperationsCombineColourNumbers) {
    struct Case {
        graph::PutOp op;
        int result;
    };
    // The image pixel is 0110 and the screen pixel 0101. Not ignores the screen and inverts the
    // image within four bits, giving 1001.
    const Case cases[] = {{graph::PutOp::Copy, 0b0110},
                          {graph::PutOp::Xor, 0b0011},
                          {graph::PutOp::Or, 0b0111},
                          {graph::PutOp::And, 0b0100},
                          {graph::PutOp::Not, 0b1001}};
    graph::PutPixel(0, 0, 0b0110);
    const std::vector<uint8_t> image = Take(0, 0, 0, 0);
    for (const Case& c : cases) {
        graph::PutPixel(5, 5, 0b0101);
        graph::PutImage(5, 5, image, c.op);
        EXPECT_EQ(Pixel(5, 5), c.result) << int(c.op);
    }
    // The screen still holds 1001 from the Not case, which must therefore stay last in the table:
    // 1001 xor 0110 is 1111, and a second xor gives 1001 again.
    graph::PutImage(5, 5, image, graph::PutOp::Xor);  // xor twice gives back the screen
    graph::PutImage(5, 5, image, graph::PutOp::Xor);
    EXPECT_EQ(Pixel(5, 5), 0b1001);
}

TEST_F(ImageTest, PutIsClippedToTheViewport) {
    graph::Bar(0, 0, 19, 19);
    const std::vector<uint8_t> image = Take(0, 0, 19, 19);
    graph::ClearDevice();
    graph::SetViewPort(100, 100, 109, 109, graph::Clip::On);
    // The 20 x 20 image would cover 95 to 114 in both directions, so it overhangs the viewport on
    // all four sides.
    graph::PutImage(-5, -5, image, graph::PutOp::Copy);
    EXPECT_EQ(Ink(), (Box{100, 100, 109, 109}));
    graph::SetViewPort(0, 0, 639, 349, graph::Clip::Off);
    graph::PutImage(630, 340, image, graph::PutOp::Copy);  // the screen always clips
    EXPECT_EQ(Pixel(639, 349), 15);
}

TEST_F(ImageTest, ShortBuffersAreRefusedAndLeftAlone) {
    // A 16 x 16 image takes 4 + 4 * 2 * 16 + 2 = 134 bytes, so this buffer is one short. GetImage
    // wants the full size, while PutImage below manages without the last two bytes.
    std::vector<uint8_t> small(graph::ImageSize(0, 0, 15, 15) - 1, 0xAA);
    graph::GetImage(0, 0, 15, 15, small);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Error);
    EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xAA));

    graph::Bar(0, 0, 15, 15);
    const std::vector<uint8_t> image = Take(0, 0, 15, 15);
    graph::ClearDevice();
    auto shortened = [&](size_t missing) { return std::span<const uint8_t>(image.data(), image.size() - missing); };
    // 131 bytes are left, one fewer than the 132 of header and planes.
    graph::PutImage(0, 0, shortened(3), graph::PutOp::Copy);  // a row byte short
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Error);
    // Three bytes do not even hold the 4-byte header.
    graph::PutImage(0, 0, std::span<const uint8_t>(image.data(), 3), graph::PutOp::Copy);
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Error);
    EXPECT_EQ(Count(0), 640 * 350);
    graph::PutImage(0, 0, shortened(2), graph::PutOp::Copy);  // the trailing bytes are not needed
    EXPECT_EQ(graph::GraphResult(), graph::GraphCode::Ok);
    EXPECT_EQ(Count(15), 256);
}

}  // namespace
