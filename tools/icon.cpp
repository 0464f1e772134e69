// Draws the program's icon, the pendulum of the title screen in its colours
// (white on blue in a light cyan double frame), as an SVG and as PNG files
// of the given sizes, from one description of its shapes:
//
//   icon FOLDER SIZE...   writes FOLDER/pendulum.svg and FOLDER/SIZExSIZE/pendulum.png
//
// The shapes are given on a 256 x 256 canvas. A pixel of a PNG is the mean
// of 8 x 8 samples, each taking the colour of the topmost shape it lies in.
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Colour {
    int r, g, b;
};

// EGA palette entries of the title screen.
constexpr Colour kBlue{0x00, 0x00, 0xAA};
constexpr Colour kLightCyan{0x55, 0xFF, 0xFF};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};

constexpr double kCanvas = 256.0;
constexpr double kCorner = 40.0;  // radius of the background's corners

// A rounded square inset from the canvas's edge: filled, or its outline as
// a line of the given width.
struct Square {
    double inset, lineWidth;  // lineWidth 0: filled
    Colour colour;
};
struct Segment {
    double x0, y0, x1, y1, width;
    Colour colour;
};
struct Disc {
    double x, y, radius;
    Colour colour;
};

// The title screen's pendulum: a ceiling bar with the pivot in its middle,
// the inner rod hanging straight down, the outer rod at 45 degrees to the
// lower right, and the two bobs.
const Square kSquares[] = {{0, 0, kBlue}, {14, 6, kLightCyan}, {28, 6, kLightCyan}};
const Segment kSegments[] = {
    {76, 66, 180, 66, 12, kWhite},    // ceiling bar
    {128, 66, 128, 126, 8, kWhite},   // inner rod
    {128, 126, 172, 170, 8, kWhite},  // outer rod
};
const Disc kDiscs[] = {{128, 126, 17, kWhite}, {172, 170, 17, kWhite}};

// Signed distance of (x, y) from the edge of the rounded square of this inset.
double SquareDistance(double x, double y, double inset) {
    const double half = kCanvas / 2 - inset, radius = kCorner - inset;
    const double qx = std::abs(x - kCanvas / 2) - (half - radius);
    const double qy = std::abs(y - kCanvas / 2) - (half - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double SegmentDistance(double x, double y, const Segment& s) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double t = std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// The colour at a point of the canvas; false outside the background.
bool Sample(double x, double y, Colour& colour) {
    bool inside = false;
    for (const Square& square : kSquares) {
        const double distance = SquareDistance(x, y, square.inset + square.lineWidth / 2);
        const bool in = square.lineWidth == 0 ? distance <= 0 : std::abs(distance) <= square.lineWidth / 2;
        if (in) {
            colour = square.colour;
            inside = true;
        }
    }
    if (!inside) {
        return false;
    }
    for (const Segment& segment : kSegments) {
        if (SegmentDistance(x, y, segment) <= segment.width / 2) {
            colour = segment.colour;
        }
    }
    for (const Disc& disc : kDiscs) {
        if (std::hypot(x - disc.x, y - disc.y) <= disc.radius) {
            colour = disc.colour;
        }
    }
    return true;
}

std::string Hex(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Svg() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Square& square : kSquares) {
        // An outline is drawn centred on its line, as in the PNG files.
        const double inset = square.inset + square.lineWidth / 2;
        svg += "  <rect x=\"" + Number(inset) + "\" y=\"" + Number(inset) + "\" width=\"" +
               Number(kCanvas - 2 * inset) + "\" height=\"" + Number(kCanvas - 2 * inset) + "\" rx=\"" +
               Number(kCorner - inset) + "\" " +
               (square.lineWidth == 0 ? "fill=\"" + Hex(square.colour) + "\""
                                      : "fill=\"none\" stroke=\"" + Hex(square.colour) + "\" stroke-width=\"" +
                                            Number(square.lineWidth) + "\"") +
               "/>\n";
    }
    for (const Segment& s : kSegments) {
        svg += "  <line x1=\"" + Number(s.x0) + "\" y1=\"" + Number(s.y0) + "\" x2=\"" + Number(s.x1) + "\" y2=\"" +
               Number(s.y1) + "\" stroke=\"" + Hex(s.colour) + "\" stroke-width=\"" + Number(s.width) +
               "\" stroke-linecap=\"round\"/>\n";
    }
    for (const Disc& d : kDiscs) {
        svg += "  <circle cx=\"" + Number(d.x) + "\" cy=\"" + Number(d.y) + "\" r=\"" + Number(d.radius) +
               "\" fill=\"" + Hex(d.colour) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// Writes the RGBA rows as a PNG file.
bool Encode(FILE* file, const std::vector<png_byte>& pixels, int size) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
        png_write_row(png, &pixels[size_t(y) * size_t(size) * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, int size) {
    constexpr int kSamples = 8;
    std::vector<png_byte> pixels(size_t(size) * size_t(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Colour colour{};
                    const double x = (px + (sx + 0.5) / kSamples) * kCanvas / size;
                    const double y = (py + (sy + 0.5) / kSamples) * kCanvas / size;
                    if (!Sample(x, y, colour)) {
                        continue;
                    }
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                    covered += 1;
                }
            }
            png_byte* pixel = &pixels[(size_t(py) * size_t(size) + size_t(px)) * 4];
            if (covered > 0) {
                pixel[0] = png_byte(std::lround(r / covered));
                pixel[1] = png_byte(std::lround(g / covered));
                pixel[2] = png_byte(std::lround(b / covered));
            }
            pixel[3] = png_byte(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool encoded = Encode(file, pixels, size);
    return std::fclose(file) == 0 && encoded;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: icon FOLDER SIZE...\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream svg(folder + "/pendulum.svg");
    svg << Svg();
    if (!svg.flush()) {
        std::cerr << "icon: cannot write " << folder << "/pendulum.svg\n";
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::string sizeFolder = folder + "/" + argv[i] + "x" + argv[i];
        ::mkdir(sizeFolder.c_str(), 0755);
        if (size < 16 || size > 1024 || !WritePng(sizeFolder + "/pendulum.png", size)) {
            std::cerr << "icon: cannot write " << sizeFolder << "/pendulum.png\n";
            return 1;
        }
    }
}
