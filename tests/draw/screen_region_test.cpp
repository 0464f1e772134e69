// Screen-region image files: the run-length code and its blocks, round
// trips of rectangles byte for byte, and the reader's behaviour with a
// missing or short file.
#include "draw/screen_region.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "draw/world_draw.h"
#include "graphics/graphics_start.h"
#include "platform/dos/dos_fixture.h"
#include "platform/dos/io_result.h"
#include "platform/graph/graph.h"
#include "platform/video/video.h"

namespace {

namespace graph = platform::graph;
namespace dos = platform::dos;
using Bytes = std::vector<uint8_t>;

// The packed bytes of a stream, all blocks concatenated.
Bytes Pack(const Bytes& stream) {
    Bytes out;
    draw::RunPacker packer([&out](std::span<const uint8_t, draw::kRegionBlockBytes> block) {
        out.insert(out.end(), block.begin(), block.end());
    });
    for (const uint8_t byte : stream) {
        packer.Add(byte);
    }
    packer.Finish();
    return out;
}

Bytes Repeat(size_t n, uint8_t byte) { return Bytes(n, byte); }
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(RunPackerTest, RunsOfEachClass) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes packed;  // the beginning of the first block
    };
    const Case cases[] = {
        {"64 zeros", Repeat(64, 0x00), {0xBF}},
        {"65 zeros", Repeat(65, 0x00), {0xBF, 0x80}},
        {"literal between ones", Join({{0xFF}, {1, 2, 3}, {0xFF}}), {0x40, 0x02, 1, 2, 3, 0x40}},
        {"100 ones", Repeat(100, 0xFF), {0x7F, 0x63}},
        {"70 literals", Repeat(70, 0x55), Join({{0x3F}, Repeat(64, 0x55), {0x05}, Repeat(6, 0x55)})},
        {"one byte", {0x00}, {0x80}},
    };
    for (const Case& c : cases) {
        const Bytes packed = Pack(c.stream);
        ASSERT_EQ(packed.size(), draw::kRegionBlockBytes) << c.name;
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(c.packed.size())), c.packed) << c.name;
    }
}

TEST(RunPackerTest, ALiteralRunCrossesTheBlockBoundary) {
    // 8 literal runs of 64 bytes take 8 * 65 = 520 bytes: the eighth run's
    // control byte lies in the first block, and its data goes on in the second.
    Bytes stream;
    for (int i = 0; i < 8 * 64; ++i) {
        stream.push_back(uint8_t(1 + i % 200));
    }
    const Bytes packed = Pack(stream);
    ASSERT_EQ(packed.size(), 2 * draw::kRegionBlockBytes);
    EXPECT_EQ(packed[455], 0x3F);
    Bytes decoded;
    size_t next = 0;
    draw::RunUnpacker unpacker([&](std::span<uint8_t, draw::kRegionBlockBytes> block) {
        if (next >= packed.size()) {
            return false;
        }
        std::copy_n(packed.begin() + std::ptrdiff_t(next), block.size(), block.begin());
        next += block.size();
        return true;
    });
    ASSERT_TRUE(unpacker.Fill(decoded, stream.size()));
    EXPECT_EQ(decoded, stream);
}

TEST(RunUnpackerTest, ClassThreeReadsAsZerosAndAFailingSourceStops) {
    std::array<uint8_t, draw::kRegionBlockBytes> block{};
    block[0] = 0xC3;  // never written: four zeros
    block[1] = 0x41;  // two 0xFF
    int reads = 0;
    draw::RunUnpacker unpacker([&](std::span<uint8_t, draw::kRegionBlockBytes> out) {
        if (reads++ > 0) {
            return false;
        }
        std::copy(block.begin(), block.end(), out.begin());
        return true;
    });
    Bytes decoded = {9};
    ASSERT_TRUE(unpacker.Fill(decoded, 7));
    EXPECT_EQ(decoded, (Bytes{9, 0, 0, 0, 0, 0xFF, 0xFF}));
    // The rest of the block is zero bytes, read as single literal runs of 0;
    // reading beyond the one block fails.
    EXPECT_FALSE(unpacker.Fill(decoded, 10000));
}

class ScreenRegionTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        graph::ResetGraph();
        graphics::InitUsrCoord();
        draw::ResetWorldDraw();
        draw::SetWorldWindow(0, 639, 0, 349);
        graphics::OpenGraphics();
    }
    void TearDown() override {
        graph::ResetGraph();
        DosFixture::TearDown();
    }
    static std::vector<uint8_t> Pixels() {
        const auto& fb = platform::video::Graphics();
        return std::vector<uint8_t>(fb.pixels.begin(), fb.pixels.begin() + fb.width * fb.height);
    }
    static void Noise(unsigned seed) {
        std::mt19937 random(seed);
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                graph::PutPixel(x, y, int(random() % 16));
            }
        }
    }
    static void Fill(int colour) {
        graph::SetFillStyle(graph::FillStyle::Solid, colour);
        graph::Bar(0, 0, 639, 349);
    }
    std::string Host(const std::string& name) const { return cFolder + "/" + name; }
};

TEST_F(ScreenRegionTest, SavingAndLoadingRestoresTheRegionByteForByte) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int fill;  // -1: noise
    };
    const Case cases[] = {
        {"map frame, noise", 10, 9, 450, 325, -1},
        {"one row", 3, 100, 200, 100, -1},
        {"odd width, corners swapped", 77, 60, 1, 5, -1},
        {"one pixel", 5, 5, 5, 5, -1},
        {"all black", 10, 9, 450, 325, 0},
        {"all white", 0, 0, 639, 349, 15},
        {"all grey", 13, 20, 300, 40, 7},
        {"whole screen noise", 0, 0, 639, 349, -1},
    };
    for (const Case& c : cases) {
        if (c.fill < 0) {
            Noise(unsigned(c.x1 + c.y2));
        } else {
            Fill(c.fill);
        }
        const std::vector<uint8_t> saved = Pixels();
        draw::SaveScreenRegion(c.x1, c.y1, c.x2, c.y2, "REGION.POI");
        ASSERT_EQ(dos::IoResult(), 0) << c.name;
        EXPECT_EQ(std::filesystem::file_size(Host("REGION.POI")) % 512, 0u) << c.name;

        Noise(99);
        const std::vector<uint8_t> other = Pixels();
        draw::LoadScreenRegion(c.x1, c.y1, c.x2, c.y2, "REGION.POI");
        ASSERT_EQ(dos::IoResult(), 0) << c.name;
        const std::vector<uint8_t> now = Pixels();
        const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
        const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
        int wrong = 0;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                const size_t i = size_t(y) * 640 + size_t(x);
                const bool inside = x >= left && x <= right && y >= top && y <= bottom;
                wrong += now[i] != (inside ? saved[i] : other[i]) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(ScreenRegionTest, UniformAreasPackIntoFewBytesAcrossRows) {
    // A black strip 16 pixels wide: each row image is the header 0F 00 00 00,
    // 8 zero plane bytes and 2 zero trailer bytes: a literal 0F, then 13 zeros.
    Fill(0);
    draw::SaveScreenRegion(0, 0, 15, 2, "BLACK.POI");
    ASSERT_EQ(dos::IoResult(), 0);
    std::string file = FileText(Host("BLACK.POI"));
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 9), (Bytes{0x00, 0x0F, 0x8C, 0x00, 0x0F, 0x8C, 0x00, 0x0F, 0x8C}));

    // One pixel wide, the header is all zeros too: the ten zero bytes of each
    // of the three rows are one run of 30, which fills all three rows again.
    draw::SaveScreenRegion(5, 5, 5, 7, "COLUMN.POI");
    ASSERT_EQ(dos::IoResult(), 0);
    file = FileText(Host("COLUMN.POI"));
    EXPECT_EQ(uint8_t(file[0]), 0x9D);
    Fill(15);
    draw::LoadScreenRegion(5, 5, 5, 7, "COLUMN.POI");
    ASSERT_EQ(dos::IoResult(), 0);
    for (int y = 4; y <= 8; ++y) {
        EXPECT_EQ(graph::GetPixel(5, y), y >= 5 && y <= 7 ? 0 : 15) << y;
    }
}

TEST_F(ScreenRegionTest, AMissingOrShortFileDrawsWhatItHolds) {
    Noise(1);
    const std::vector<uint8_t> original = Pixels();
    draw::SaveScreenRegion(0, 0, 639, 349, "FULL.POI");
    ASSERT_EQ(dos::IoResult(), 0);

    Fill(7);
    draw::LoadScreenRegion(0, 0, 639, 349, "NONE.POI");
    EXPECT_EQ(dos::IoResult(), dos::kFileNotFound);
    EXPECT_EQ(Pixels(), std::vector<uint8_t>(640 * 350, 7));

    // The first block only: the rows it holds in full are drawn, no more.
    const std::string full = FileText(Host("FULL.POI"));
    PutFile(Host("SHORT.POI"), full.substr(0, 512));
    draw::LoadScreenRegion(0, 0, 639, 349, "SHORT.POI");
    EXPECT_EQ(dos::IoResult(), dos::kDiskReadError);
    const std::vector<uint8_t> now = Pixels();
    EXPECT_EQ(now[0], original[0]);
    EXPECT_EQ(now[640 * 349], 7);
}

TEST_F(ScreenRegionTest, AFileThatCannotBeCreatedLeavesTheErrorAndTheScreen) {
    Noise(2);
    const std::vector<uint8_t> before = Pixels();
    draw::SaveScreenRegion(0, 0, 100, 100, "NODIR\\X.POI");
    EXPECT_EQ(dos::IoResult(), dos::kPathNotFound);
    EXPECT_EQ(Pixels(), before);
    EXPECT_FALSE(std::filesystem::exists(Host("NODIR")));
}

}  // namespace
