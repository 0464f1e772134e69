// The GIF encoder against an independent decoder (giflib): every pixel of
// every frame comes back, through code-width changes and full tables.
#include "platform/video/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

namespace video = platform::video;

// The read position over a buffer that the struct does not own; the bytes must outlive the decoder
// that reads through it.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* to, int count) {
    auto* memory = static_cast<Memory*>(gif->UserData);
    // The position never passes the end, so the subtraction cannot wrap. At the end the count
    // shrinks to what is left, then to 0, which the decoder sees as a short read.
    const size_t n = std::min(size_t(count), memory->bytes->size() - memory->at);
    std::memcpy(to, memory->bytes->data() + memory->at, n);
    memory->at += n;
    return int(n);
}

video::Picture Picture(int width, int height) {
    video::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * size_t(height), 0);
    // The 16 colours all differ, and so do the three channels' formulas, so swapped channels or
    // entries would show. Entry 5 has red 5 * 16 = 80, which the test below looks for.
    for (int i = 0; i < 16; ++i) {
        picture.palette[size_t(i)] = video::Rgb{uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)};
    }
    return picture;
}

TEST(GifFile, EveryPixelOfEveryFrameDecodesAsItWasGiven) {
    // Noise fills the code table many times over (clear codes at 12 bits);
    // a flat frame makes long runs; a single pixel and a frame of one row
    // end at the narrowest codes.
    std::mt19937 random(7);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    video::Picture noise = Picture(640, 350);
    for (uint8_t& pixel : noise.pixels) {
        pixel = uint8_t(random() % 16);
    }
    video::Picture flat = Picture(640, 350);
    flat.pixels.assign(flat.pixels.size(), 9);
    video::Picture stripes = Picture(640, 350);
    for (size_t i = 0; i < stripes.pixels.size(); ++i) {
        // Runs of 7 pixels in three colours repeat every 21 pixels, and 640 is no multiple of 21.
        // The pattern therefore shifts from row to row, and a wrong row offset cannot go
        // unnoticed.
        stripes.pixels[i] = uint8_t((i / 7) % 3);
    }
    struct Frame {
        const video::Picture* picture;
        video::Rect area;
        int delay;
    };
    // The areas include one that touches the last pixel (639 + 1 = 640, 349 + 1 = 350), and the
    // delays cover both ends of the 16-bit field, 0 and 65535.
    const Frame frames[] = {
        {&noise, {0, 0, 640, 350}, 4},     {&flat, {0, 0, 640, 350}, 0},   {&stripes, {3, 5, 600, 300}, 100},
        {&noise, {639, 349, 1, 1}, 65535}, {&noise, {17, 100, 200, 1}, 7}, {&noise, {0, 0, 2, 2}, 1},
    };
    video::GifWriter writer;
    ASSERT_TRUE(writer.Begin(noise));
    for (const Frame& f : frames) {
        ASSERT_TRUE(writer.AddFrame(*f.picture, f.area, f.delay));
    }
    const std::vector<uint8_t> bytes = writer.Finish();
    ASSERT_FALSE(bytes.empty());

    Memory memory{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 350);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 16);
    EXPECT_EQ(gif->SColorMap->Colors[5].Red, 80);
    ASSERT_EQ(gif->ImageCount, int(std::size(frames)));
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        const SavedImage& image = gif->SavedImages[i];
        EXPECT_EQ(image.ImageDesc.Left, f.area.x);
        EXPECT_EQ(image.ImageDesc.Top, f.area.y);
        // The size must match before the pixels are compared, because the loops below index the
        // decoded raster by the area given.
        ASSERT_EQ(image.ImageDesc.Width, f.area.width);
        ASSERT_EQ(image.ImageDesc.Height, f.area.height);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, f.delay);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        // Mismatches are counted and checked once, as a broken full frame could otherwise print
        // 224000 failures.
        int wrong = 0;
        for (int y = 0; y < f.area.height; ++y) {
            for (int x = 0; x < f.area.width; ++x) {
                // The source is indexed by the full row of 640, the decoded image by the width of
                // its own area. For the area at 17, 100 the first pixel is 100 * 640 + 17 = 64017
                // in the source and 0 in the image.
                const uint8_t given = f.picture->pixels[size_t(f.area.y + y) * 640 + size_t(f.area.x + x)];
                wrong += image.RasterBits[size_t(y) * size_t(f.area.width) + size_t(x)] != given;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // The loop for ever, as the first extension before the first frame.
    bool loops = false;
    // The loop stops one block early because a match also reads the block after it.
    for (int e = 0; e + 1 < gif->SavedImages[0].ExtensionBlockCount; ++e) {
        const ExtensionBlock* block = &gif->SavedImages[0].ExtensionBlocks[e];
        if (block->Function == APPLICATION_EXT_FUNC_CODE && block->ByteCount == 11 &&
            std::memcmp(block->Bytes, "NETSCAPE2.0", 11) == 0) {
            // The data block holds a 1 and then the repeat count as two bytes, low byte first; a
            // count of 0 means without end.
            loops =
                block[1].ByteCount == 3 && block[1].Bytes[0] == 1 && block[1].Bytes[1] == 0 && block[1].Bytes[2] == 0;
        }
    }
    EXPECT_TRUE(loops);
    DGifCloseFile(gif, &error);
}

TEST(GifFile, AFrameOutsideThePictureFailsTheWholeGif) {
    const video::Picture picture = Picture(8, 8);
    video::GifWriter writer;
    ASSERT_TRUE(writer.Begin(picture));
    // 4 + 5 = 9 runs past the width of 8. The failure sticks: the next frame would fit but is
    // refused too, and Finish returns nothing rather than a GIF with a frame left out.
    EXPECT_FALSE(writer.AddFrame(picture, {4, 4, 5, 1}, 1));
    EXPECT_FALSE(writer.AddFrame(picture, {0, 0, 8, 8}, 1));
    EXPECT_TRUE(writer.Finish().empty());
    EXPECT_FALSE(writer.AddFrame(picture, {0, 0, 8, 8}, 1));  // not begun
}

}  // namespace
