// The text file viewer. The file is read with one read into a heap block of
// size + 1 bytes at positions 1..size; every line is then made a
// length-prefixed string where it stands, its length in the byte just before
// it (byte 0 for the first line, the line feed of the preceding CR LF for
// the others), and a table of 16-bit offsets of those length bytes finds
// the lines. Scrolling by one line moves the other rows with the console's
// row insert and delete and draws only the new line.
#include "input/text_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "input/key_input.h"
#include "platform/console/console.h"
#include "platform/dos/file.h"
#include "platform/dos/find.h"
#include "platform/dos/io_result.h"
#include "platform/heap/heap.h"
#include "platform/video/video.h"

namespace input {
namespace {

namespace con = platform::console;
namespace dos = platform::dos;
namespace heap = platform::heap;

constexpr int kMessagePauseMs = 3000;
constexpr int16_t kViewerMotionThreshold = 15;  // mickeys: the mouse scrolls line by line
constexpr size_t kShownColumns = 80;
constexpr int kWheelLines = 3;  // lines a wheel step scrolls
constexpr uint8_t kCr = 13, kLf = 10, kTab = 9;

void ViewerMessage(std::string_view text) {
    con::Write(text);
    con::Write("\a");
    con::Delay(kMessagePauseMs);
}

// The text buffer with its lines and the table that finds them.
struct LoadedText {
    std::optional<heap::Block> text;
    std::optional<heap::Block> table;
    uint16_t lineCount = 0;

    std::string_view Line(uint16_t i) const {
        const uint8_t* entry = table->data() + 2 * size_t(i - 1);
        const size_t offset = size_t(entry[0]) | size_t(entry[1]) << 8;
        return {reinterpret_cast<const char*>(text->data()) + offset + 1, text->data()[offset]};
    }
};

enum class Refusal { NotFound, TooLarge };

// Splits positions 1..size of the buffer into lines. A line ends at CR LF,
// or at a lone CR or LF; the last line needs no line end. A line of 255
// characters or more keeps 255 as its length (only the first 80 are ever
// shown) and the next line starts after its line end. False when the table
// is full before the text ends.
bool SplitLines(LoadedText& loaded, size_t size) {
    uint8_t* buffer = loaded.text->data();
    const size_t capacity = loaded.table->size() / 2;
    size_t pos = 1;
    size_t n = 1;
    while (pos <= size && n <= capacity) {
        size_t end = pos;
        while (end <= size && buffer[end] != kCr && buffer[end] != kLf) {
            ++end;
        }
        buffer[pos - 1] = uint8_t(std::min<size_t>(end - pos, 255));
        uint8_t* entry = loaded.table->data() + 2 * (n - 1);
        entry[0] = uint8_t((pos - 1) & 0xFF);
        entry[1] = uint8_t((pos - 1) >> 8);
        if (end < size && buffer[end] == kCr && buffer[end + 1] == kLf) {
            ++end;  // CR LF is one line end; the LF becomes the next length byte
        }
        pos = end + 1;
        ++n;
    }
    loaded.lineCount = uint16_t(n - 1);
    return pos > size;
}

// Finds, checks, allocates, reads and splits. The loading message is written
// between allocating and reading; a refusal after it is written over it.
std::optional<Refusal> Load(const platform::String255& fileName, LoadedText& loaded) {
    dos::SearchRec found;
    if (dos::FindFirst(fileName, dos::kArchive, found) != 0) {
        return Refusal::NotFound;
    }
    const auto size = size_t(found.size);
    if (found.size > int64_t(kViewerMaxBytes) || heap::MaxAvail() <= size) {
        return Refusal::TooLarge;
    }
    loaded.text = heap::Block::Take(size + 1);
    loaded.table = heap::Block::Take(std::min<size_t>(kViewerMaxBytes, heap::MaxAvail()));
    if (!loaded.text || !loaded.table) {
        return Refusal::TooLarge;
    }
    const int messageX = con::WhereX();
    const int messageY = con::WhereY();
    con::Write(viewerMessages.loadingMessage);

    dos::File file;
    dos::Assign(file, fileName);
    dos::Reset(file, 1);
    uint32_t bytesRead = 0;
    if (size > 0) {
        dos::BlockRead(file, loaded.text->data() + 1, uint32_t(size), &bytesRead);
    }
    dos::Close(file);
    std::optional<Refusal> refusal;
    if (dos::IoResult() != 0 || bytesRead != size) {
        refusal = Refusal::NotFound;
    } else if (!SplitLines(loaded, size)) {
        refusal = Refusal::TooLarge;
    }
    if (refusal) {
        // The refusal replaces the loading message.
        con::GotoXY(messageX, messageY);
        con::Write(std::string(viewerMessages.loadingMessage.size(), ' '));
        con::GotoXY(messageX, messageY);
    }
    return refusal;
}

// The shown part of the file and the window it is shown in.
class Viewer {
public:
    Viewer(const LoadedText& loaded, uint16_t firstLine, uint16_t lastLine, int rowsAsked)
        : loaded_(loaded), window_(con::CurrentWindow()) {
        const int n = loaded.lineCount;
        empty_ = n == 0;
        firstLine_ = std::clamp<int>(firstLine, 1, std::max(n, 1));
        lastLine_ = std::clamp<int>(lastLine, firstLine_, std::max(n, 1));
        // Never more rows than the window has, nor more than there are lines.
        h_ = std::clamp(rowsAsked, 0, window_.bottom - window_.top);
        h_ = std::min(h_, lastLine_ - firstLine_);
        bottom_ = firstLine_ + h_;
        lastTop_ = lastLine_ - h_;
    }

    void Run() {
        if (!empty_) {
            ShowPage();
        }
        const PointerReader reader;
        do {
            ReadCommandKey();
            if (empty_) {
                continue;
            }
            if (PointerKey()) {
                HandleWheel();
            } else {
                HandleKey(keyInput.lastKeyCode);
            }
        } while (keyInput.lastKeyCode != key::kEscape);
    }

private:
    // Each wheel step scrolls three lines, away from the user towards the
    // start of the file.
    void HandleWheel() {
        const PointerEvent& event = keyInput.pointer;
        if (event.kind != PointerEvent::Kind::Wheel) {
            return;
        }
        for (int line = 0; line < kWheelLines * std::abs(event.wheel); ++line) {
            if (event.wheel > 0) {
                LineUp();
            } else {
                LineDown();
            }
        }
    }

    void HandleKey(int16_t code) {
        int count = 0;
        switch (code) {
        case key::kHome:
            ShowPage();
            break;
        case key::kEnd:
            for (int i = lastLine_; i >= lastTop_; --i) {
                ShowLine(i, i - lastTop_ + 1);
            }
            topShown_ = lastTop_;
            bottomShown_ = lastLine_;
            break;
        case key::kUp:
            LineUp();
            break;
        case key::kDown:
            LineDown();
            break;
        case key::kPgUp:
            while (topShown_ > firstLine_ && count <= h_) {
                LineUp();
                ++count;
            }
            break;
        case key::kPgDn:
            while (bottomShown_ < lastLine_ && count <= h_) {
                LineDown();
                ++count;
            }
            break;
        default:
            break;
        }
    }

    void ShowPage() {
        for (int i = firstLine_; i <= bottom_; ++i) {
            ShowLine(i, i - firstLine_ + 1);
        }
        topShown_ = firstLine_;
        bottomShown_ = bottom_;
    }

    // The rows below row 1 move down one; the top line comes in at row 1.
    void LineUp() {
        if (topShown_ > firstLine_) {
            --topShown_;
            --bottomShown_;
            con::GotoXY(1, 1);
            con::InsLine();
            ShowLine(topShown_, 1);
        }
    }

    // Row 1 goes; the rows below move up one and the new line comes in last.
    void LineDown() {
        if (bottomShown_ < lastLine_) {
            ++bottomShown_;
            ++topShown_;
            con::GotoXY(1, 1);
            con::DelLine();
            ShowLine(bottomShown_, h_ + 1);
        }
    }

    // The first 80 characters of the line, each tab as exactly eight spaces
    // (not to tab stops), cut to 80 again and to the window's width.
    void ShowLine(int i, int row) {
        const std::string_view line = loaded_.Line(uint16_t(i));
        platform::ShortString<kShownColumns> shown;
        for (char c : line.substr(0, kShownColumns)) {
            shown += uint8_t(c) == kTab ? std::string_view("        ") : std::string_view(&c, 1);
        }
        const auto width = size_t(window_.right - window_.left + 1);
        const std::string_view text = shown.view().substr(0, width);
        con::GotoXY(1, row);
        // The console wraps after the window's last column and scrolls at the
        // bottom row, so a line that fills the width gets its last character
        // straight into video memory, after the row has been cleared.
        con::Write(text.substr(0, std::min(text.size(), width - 1)));
        con::ClrEol();
        if (text.size() == width) {
            uint8_t* cell = platform::video::TextMemory() +
                            2 * ((window_.top + row - 2) * platform::video::kTextColumns + window_.right - 1);
            cell[0] = uint8_t(text.back());
            cell[1] = con::TextAttr();
        }
        con::GotoXY(1, 1);
    }

    const LoadedText& loaded_;
    con::TextWindow window_;
    bool empty_ = false;
    int firstLine_ = 1, lastLine_ = 1;
    int h_ = 0;  // rows used minus one
    int bottom_ = 1, lastTop_ = 1;
    int topShown_ = 1, bottomShown_ = 1;
};

}  // namespace

void ViewTextFile(uint16_t firstLine, uint16_t lastLine, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
                  uint8_t textColour, uint8_t backgroundColour, const platform::String255& fileName) {
    con::GotoXY(x1, y1);
    LoadedText loaded;
    if (const auto refusal = Load(fileName, loaded)) {
        ViewerMessage(*refusal == Refusal::NotFound ? viewerMessages.notFoundMessage : viewerMessages.tooLargeMessage);
        return;
    }

    const uint8_t savedAttribute = con::TextAttr();
    const con::TextWindow savedWindow = con::CurrentWindow();
    con::Window(x1, y1, x2, y2);
    con::TextBackground(backgroundColour);
    con::TextColor(textColour);
    con::ClrScr();
    const int16_t savedThreshold = keyInput.motionThreshold;
    keyInput.motionThreshold = kViewerMotionThreshold;

    Viewer(loaded, firstLine, lastLine, int(y2) - int(y1)).Run();

    keyInput.motionThreshold = savedThreshold;
    con::Window(savedWindow.left, savedWindow.top, savedWindow.right, savedWindow.bottom);
    con::SetTextAttr(savedAttribute);
}

}  // namespace input
