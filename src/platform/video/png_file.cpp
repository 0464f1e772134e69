// PNG output with libpng, indexed or true colour, saved through
// platform::SaveFile (a temporary name renamed when complete, so a reader
// never sees half a file). A build without the window has no libpng, and
// its writes fail.
#include "platform/video/png_file.h"

#if PENDULUM_WINDOW
#include <png.h>

#include <algorithm>

#include "platform/save_file.h"
#endif

namespace platform::video {

#if PENDULUM_WINDOW

namespace {

// libpng reports errors by longjmp, so nothing with a destructor lives here.
void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
    // The io pointer is the SaveFile that Encode hands to png_set_write_fn, so the cast must name
    // that same type.
    static_cast<SaveFile*>(png_get_io_ptr(png))->Write(bytes, count);
}

// rows gives the bytes of row y; palette (16 entries) makes it indexed.
bool Encode(SaveFile& file, int width, int height, const png_color* palette,
            const std::uint8_t* (*row)(const void*, int), const void* image, png_textp texts, int textCount) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call jumps back here with a nonzero value, so every failure
    // leaves through this one cleanup. png and info are not assigned after setjmp, which keeps
    // their values defined after the jump. A null info skips setjmp, and the destroy call accepts
    // it.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, WriteBytes, nullptr);
    // A zero or negative size is an error to libpng (a negative one turns into a huge unsigned
    // value), so it ends in the cleanup above before a row is asked for. Depth 8 also holds for
    // the palette case: each colour number fills a byte and rows need no packing.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        png_set_PLTE(png, info, palette, 16);
    }
    if (textCount > 0) {
        // Set before png_write_info, so that the text chunks come ahead of the pixels.
        png_set_text(png, info, texts, textCount);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Without interlacing there is a single pass, so each row is fetched once, from the top
        // down. libpng is done with the bytes when the call returns, so a source may reuse its
        // buffer.
        png_write_row(png, row(image, y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// libpng's records of the texts, which point into them.
std::vector<png_text> TextRecords(std::span<const PngText> texts) {
    std::vector<png_text> records;
    for (const PngText& text : texts) {
        png_text record{};
        // Where char is signed, a byte such as 0xC3 is negative and would pass for ASCII without
        // the cast. An empty text counts as ASCII.
        const bool ascii = std::all_of(text.text.begin(), text.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        record.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        record.key = const_cast<char*>(text.keyword.c_str());
        record.text = const_cast<char*>(text.text.c_str());
        if (ascii) {
            record.text_length = text.text.size();
        } else {
            record.itxt_length = text.text.size();
        }
        records.push_back(record);
    }
    return records;
}

bool Encode(SaveFile& file, const Picture& picture, std::span<const PngText> texts) {
    // The vector lives in this frame, outside the one with setjmp, so its destructor runs normally
    // even after a libpng error.
    std::vector<png_text> records = TextRecords(texts);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] =
            png_color{picture.palette[size_t(i)].r, picture.palette[size_t(i)].g, picture.palette[size_t(i)].b};
    }
    return Encode(
        file, picture.width, picture.height, palette,
        [](const void* image, int y) {
            // With a width of 640, row 2 starts at byte 1280.
            const Picture& p = *static_cast<const Picture*>(image);
            return p.pixels.data() + size_t(y) * size_t(p.width);
        },
        &picture, records.data(), int(records.size()));
}

using RowSource = std::function<const std::uint8_t*(int y)>;

// The row parameter is a plain function pointer, so the lambda captures nothing and reaches the
// source through the image pointer.
bool Encode(SaveFile& file, int width, int height, const RowSource& source, std::span<const PngText> texts) {
    std::vector<png_text> records = TextRecords(texts);
    return Encode(
        file, width, height, nullptr,
        [](const void* image, int y) { return (*static_cast<const RowSource*>(image))(y); }, &source, records.data(),
        int(records.size()));
}

bool Encode(SaveFile& file, const RgbPicture& picture, std::span<const PngText> texts) {
    // The lambda becomes a temporary RowSource that lasts until this call returns. At a width of
    // 100, row 2 starts at byte 600.
    return Encode(
        file, picture.width, picture.height,
        [&picture](int y) { return picture.rgb.data() + size_t(y) * size_t(picture.width) * 3; }, texts);
}

template <typename Image>
bool WriteFile(const std::string& path, const Image& picture) {
    SaveFile file;
    if (!file.Open(path)) {
        return false;
    }
    // A picture that could not be encoded is dropped with its temporary.
    return Encode(file, picture, {}) && file.Commit();
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture) { return WriteFile(path, picture); }

bool WritePng(const std::string& path, const RgbPicture& picture) { return WriteFile(path, picture); }

// After false, part of the PNG may already have gone into file, so the caller must not commit it.
bool EncodePng(SaveFile& file, const Picture& picture, std::span<const PngText> texts) {
    return Encode(file, picture, texts);
}

bool EncodePng(SaveFile& file, const RgbPicture& picture, std::span<const PngText> texts) {
    return Encode(file, picture, texts);
}

bool EncodePng(SaveFile& file, int width, int height, const std::function<const std::uint8_t*(int y)>& row,
               std::span<const PngText> texts) {
    return Encode(file, width, height, row, texts);
}

#else

// The same signatures as in the window build, so callers link either way; path is not touched.
bool WritePng(const std::string&, const Picture&) { return false; }

bool WritePng(const std::string&, const RgbPicture&) { return false; }

bool EncodePng(SaveFile&, const Picture&, std::span<const PngText>) { return false; }

bool EncodePng(SaveFile&, const RgbPicture&, std::span<const PngText>) { return false; }

// row is never called here.
bool EncodePng(SaveFile&, int, int, const std::function<const std::uint8_t*(int y)>&, std::span<const PngText>) {
    return false;
}

#endif

}  // namespace platform::video
