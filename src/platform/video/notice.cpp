// The notice line over the text or graphics screen.
#include "platform/video/notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/video/video.h"

namespace platform::video {
namespace {

constexpr int kGraphicsLeft = 2;    // inside the status line's box
constexpr int kGraphicsCells = 79;  // x 2 to 633
constexpr uint8_t kGraphicsBackground = 7, kGraphicsText = 4;
constexpr uint8_t kTextAttribute = 0x70;  // black on light grey

// What the notice covered and what it drew there, byte for byte: text
// cells (character and attribute) or graphics pixels.
struct Notice {
    ScreenMode mode = ScreenMode::Text;
    size_t offset = 0;  // into the text memory or the framebuffer
    int rowStride = 0;  // framebuffer: bytes from one row to the next
    int rows = 0, rowBytes = 0;
    int unit = 1;  // bytes that go back together: a text cell, a pixel
    std::vector<uint8_t> under, drawn;
};

Notice& Current() {
    static Notice notice;
    return notice;
}

std::string Fitted(std::string_view text, size_t cells) {
    if (text.size() <= cells) {
        return std::string(text);
    }
    const size_t head = 20;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - (cells - head - 3)));
}

uint8_t* Base(const Notice& notice) {
    return notice.mode == ScreenMode::Text ? TextMemory() + notice.offset : Graphics().pixels.data() + notice.offset;
}

}  // namespace

void ShowNotice(std::string_view text) {
    ClearNoticeIfAny();
    Notice notice;
    notice.mode = CurrentMode();
    if (notice.mode == ScreenMode::Text) {
        // The whole bottom row, so that nothing of the line under it is read with it.
        std::string line = Fitted(text, kTextColumns);
        line.resize(size_t(kTextColumns), ' ');
        notice.offset = size_t(2 * kTextColumns * (kTextRows - 1));
        notice.rows = 1;
        notice.rowBytes = 2 * int(line.size());
        notice.rowStride = notice.rowBytes;
        notice.unit = 2;
        uint8_t* cells = Base(notice);
        notice.under.assign(cells, cells + notice.rowBytes);
        for (size_t i = 0; i < line.size(); ++i) {
            cells[2 * i] = uint8_t(line[i]);
            cells[2 * i + 1] = kTextAttribute;
        }
        notice.drawn.assign(cells, cells + notice.rowBytes);
    } else {
        Framebuffer& fb = Graphics();
        const std::string line = Fitted(text, kGraphicsCells);
        const int top = fb.height - 3 - (fonts::kSmallHeight - 1);
        notice.offset = size_t(top) * size_t(fb.width) + kGraphicsLeft;
        notice.rows = fonts::kSmallHeight;
        notice.rowBytes = 8 * int(line.size());
        notice.rowStride = fb.width;
        uint8_t* pixels = Base(notice);
        for (int row = 0; row < notice.rows; ++row) {
            uint8_t* at = pixels + size_t(row) * size_t(fb.width);
            notice.under.insert(notice.under.end(), at, at + notice.rowBytes);
            for (size_t i = 0; i < line.size(); ++i) {
                const uint8_t bits = fonts::Glyph8x8(uint8_t(line[i]))[size_t(row)];
                for (int bit = 0; bit < 8; ++bit) {
                    at[8 * i + size_t(bit)] = (bits & (0x80 >> bit)) ? kGraphicsText : kGraphicsBackground;
                }
            }
            notice.drawn.insert(notice.drawn.end(), at, at + notice.rowBytes);
        }
    }
    Current() = std::move(notice);
    detail::noticeShown = true;
}

void ClearNotice() {
    detail::noticeShown = false;
    Notice& notice = Current();
    // After a switch of the screen mode there is nothing of it left to clear.
    if (notice.mode == CurrentMode()) {
        uint8_t* base = Base(notice);
        for (int row = 0; row < notice.rows; ++row) {
            uint8_t* at = base + size_t(row) * size_t(notice.rowStride);
            const size_t from = size_t(row) * size_t(notice.rowBytes);
            for (int i = 0; i < notice.rowBytes; i += notice.unit) {
                const size_t k = from + size_t(i);
                if (std::equal(at + i, at + i + notice.unit, notice.drawn.begin() + long(k))) {
                    std::copy_n(notice.under.begin() + long(k), notice.unit, at + i);
                }
            }
        }
    }
    notice = Notice{};
}

}  // namespace platform::video
