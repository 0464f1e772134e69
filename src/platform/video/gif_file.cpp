// Animated GIF output with giflib, into memory. A build without the window
// has no giflib, and its clips cannot start.
#include "platform/video/gif_file.h"

#include <algorithm>

#if PENDULUM_WINDOW
#include <gif_lib.h>
#endif

namespace platform::video {
namespace {

bool SameColour(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

#if PENDULUM_WINDOW

namespace {

int Append(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// giflib copies the map it is given, so a map lives only for the call.
struct ColourMap {
    explicit ColourMap(const std::array<Rgb, 16>& palette) {
        GifColorType colours[16];
        for (size_t i = 0; i < 16; ++i) colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
        map = GifMakeMapObject(16, colours);
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
    ColorMapObject* map;
};

}  // namespace

GifWriter::~GifWriter() {
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(static_cast<GifFileType*>(gif_), &error);
    }
}

bool GifWriter::Begin(const Picture& first) {
    bytes_.clear();
    failed_ = true;
    int error = 0;
    auto* gif = EGifOpen(&bytes_, Append, &error);
    if (gif == nullptr) return false;
    gif_ = gif;
    EGifSetGifVersion(gif, true);
    palette_ = first.palette;
    const ColourMap global(palette_);
    if (global.map == nullptr || EGifPutScreenDesc(gif, first.width, first.height, 8, 0, global.map) != GIF_OK) {
        return false;
    }
    // The application extension that makes viewers play the clip in a loop.
    static const GifByteType kLoopForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof kLoopForEver, kLoopForEver) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK) {
        return false;
    }
    failed_ = false;
    return true;
}

bool GifWriter::AddFrame(const Picture& picture, Rect area, int delayHundredths) {
    auto* gif = static_cast<GifFileType*>(gif_);
    if (failed_ || gif == nullptr || area.empty()) return false;
    failed_ = true;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = std::clamp(delayHundredths, 0, 65535);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK) return false;
    const bool ownColours = !std::equal(palette_.begin(), palette_.end(), picture.palette.begin(), SameColour);
    const ColourMap local(picture.palette);
    if (EGifPutImageDesc(gif, area.x, area.y, area.width, area.height, false, ownColours ? local.map : nullptr) !=
        GIF_OK) {
        return false;
    }
    std::vector<GifPixelType> row(size_t(area.width));
    for (int y = area.y; y < area.y + area.height; ++y) {
        const uint8_t* from = picture.pixels.data() + size_t(y) * size_t(picture.width) + size_t(area.x);
        std::transform(from, from + area.width, row.begin(), [](uint8_t colour) { return GifPixelType(colour & 15); });
        if (EGifPutLine(gif, row.data(), area.width) != GIF_OK) return false;
    }
    failed_ = false;
    return true;
}

std::vector<uint8_t> GifWriter::Finish() {
    auto* gif = static_cast<GifFileType*>(gif_);
    gif_ = nullptr;
    int error = 0;
    const bool closed = gif != nullptr && EGifCloseFile(gif, &error) == GIF_OK;
    if (failed_ || !closed) bytes_.clear();
    return std::move(bytes_);
}

#else

GifWriter::~GifWriter() = default;
bool GifWriter::Begin(const Picture&) { return false; }
bool GifWriter::AddFrame(const Picture&, Rect, int) { return false; }
std::vector<uint8_t> GifWriter::Finish() { return {}; }

#endif

Rect ChangedArea(const Picture& a, const Picture& b) {
    int left = b.width, right = -1, top = b.height, bottom = -1;
    for (int y = 0; y < b.height; ++y) {
        const size_t row = size_t(y) * size_t(b.width);
        for (int x = 0; x < b.width; ++x) {
            const Rgb& was = a.palette[a.pixels[row + size_t(x)] & 15];
            const Rgb& now = b.palette[b.pixels[row + size_t(x)] & 15];
            if (SameColour(was, now)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return {};
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace platform::video
