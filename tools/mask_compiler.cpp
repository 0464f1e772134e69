// The mask compiler: turns the readable mask sources (data/masks/*.mask) into
// the program's definition file (.poy) and image file (.msk).
//
//   mask_compiler OUT.poy OUT.msk SOURCE.mask...
//
// A source holds one mask; '#' starts a comment line. Statements:
//
//   mask NAME                  the mask's name (at most 20 characters)
//   origin COLUMN ROW          offsets of the top-left cell (0 0: screen corner)
//   resident 0|1               image kept in memory (default 1)
//   colour FG BG               colours of the whole image
//   paint COL ROW W H FG BG    colours of a rectangle (image cells from 1)
//   image ... end              the screen rows as UTF-8 text (code page 437
//                              characters only); shorter rows are padded
//   field NUMBER TYPE at COL ROW [width W] [decimals D] [min X] [max Y]
//         [colour FG BG] [fill C] [right N] [left N] [up N] [down N] [enter N]
//   menu N...                  buttons in this order: Down and Right lead to
//                              the next, Up and Left to the previous, wrapping
//   enter N...                 Enter leads from each to the next, wrapping
//
// TYPE is a number or a name: plain, text, integer, real, check, button,
// date, coded, each of the editable ones also with "-notify" (the even type
// that reports every edit). A field's cells get the field's colours in the
// image. Field positions are image cells, so with origin 0 0 they are
// screen columns and rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/codepage.h"

namespace {

// The settings of one field statement. The initial values stand for whatever the statement leaves
// out, so a bare "field 3 text at 5 2" is one cell wide, grey on black (7 on 0), has both limits
// at 0 and is its own neighbour on every side.
struct Field {
    int number = 0;
    int type = 0;
    int column = 0, row = 0, width = 1, decimals = 0;
    // Kept as text so that the limits reach the definition file exactly as written; ReadField only
    // checks that they parse as numbers.
    std::string minimum = "0", maximum = "0";
    int foreground = 7, background = 0;
    char fill = '*';
    int right = -1, left = -1, up = -1, down = -1, enter = -1;  // -1: the field itself
    // Remembered because neighbours are checked in main, after the whole source is read, and the
    // message should still point at the field's own line.
    int line = 0;
};

struct Paint {
    int column, row, width, height, foreground, background;
};

// Everything read from one source. SourceReader fills it, and main and BuildImage only read it.
struct MaskSource {
    std::string file;
    std::string name;
    int originColumn = 0, originRow = 0;
    int resident = 1;
    int foreground = 7, background = 0;
    std::vector<Paint> paints;
    // One byte per character after the conversion, so a row's size() is its width in screen
    // columns.
    std::vector<std::string> rows;  // code page 437
    std::vector<Field> fields;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    std::cerr << file << ":" << line << ": " << message << "\n";
    std::exit(1);
}

// Looks the word up as a name first and then reads it as a number, so types without a name, such
// as 10, can still be given. A word that is neither yields -1, which ReadField refuses together
// with any other negative number.
int TypeNumber(const std::string& word) {
    static const std::map<std::string, int> names = {
        {"plain", 0}, {"text", 1},         {"text-notify", 2}, {"integer", 3},      {"integer-notify", 4},
        {"real", 5},  {"real-notify", 6},  {"check", 7},       {"check-notify", 8}, {"button", 9},
        {"date", 11}, {"date-notify", 12}, {"coded", 13},      {"coded-notify", 14}};
    if (auto it = names.find(word); it != names.end()) {
        return it->second;
    }
    try {
        return std::stoi(word);
    } catch (...) {
        return -1;
    }
}

// Reads one source into the caller's MaskSource, which is held by reference and must outlive the
// reader. Each source needs a fresh reader and a fresh MaskSource, since the line count, rows and
// fields only accumulate.
class SourceReader {
public:
    // mask_.file is copied from file_, not from the parameter, which has already been moved from.
    SourceReader(std::string file, MaskSource& mask) : file_(std::move(file)), mask_(mask) { mask_.file = file_; }

    void Read() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) {
            Fail(file_, 0, "cannot open the file");
        }
        std::string text;
        bool inImage = false;
        while (std::getline(in, text)) {
            ++line_;
            // The stream is binary and getline removes only the LF. With a CR left on, the line
            // "end" would not be recognised and the image would never close.
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
            }
            // Image rows are handled before the line is split into words, so leading spaces, empty
            // lines and lines starting with '#' all count as picture. Only a line that is exactly
            // "end" closes the image; " end" with a space before it is one more row.
            if (inImage) {
                if (text == "end") {
                    inImage = false;
                    continue;
                }
                auto cp437 = platform::console::Utf8ToCp437(text);
                if (!cp437) {
                    Fail(file_, line_, "the row holds a character that code page 437 lacks");
                }
                mask_.rows.push_back(*cp437);
                continue;
            }
            std::istringstream words(text);
            std::string keyword;
            if (!(words >> keyword) || keyword[0] == '#') {
                continue;
            }
            if (keyword == "mask") {
                words >> mask_.name;
                if (mask_.name.empty() || mask_.name.size() > 20) {
                    Fail(file_, line_, "a mask name has 1 to 20 characters");
                }
            } else if (keyword == "origin") {
                Ints(words, {&mask_.originColumn, &mask_.originRow});
            } else if (keyword == "resident") {
                Ints(words, {&mask_.resident});
            } else if (keyword == "colour") {
                Ints(words, {&mask_.foreground, &mask_.background});
            } else if (keyword == "paint") {
                Paint p{};
                Ints(words, {&p.column, &p.row, &p.width, &p.height, &p.foreground, &p.background});
                mask_.paints.push_back(p);
            } else if (keyword == "image") {
                inImage = true;
            } else if (keyword == "field") {
                ReadField(words);
            } else if (keyword == "menu" || keyword == "enter") {
                std::vector<int> order;
                int n = 0;
                while (words >> n) {
                    order.push_back(n);
                }
                // Applied at once, so the fields named must be defined further up. Later
                // statements win: a menu overwrites the Enter targets of an earlier enter
                // statement, while an enter statement after the menu replaces the menu's.
                Chain(keyword, order);
            } else {
                Fail(file_, line_, "unknown statement \"" + keyword + "\"");
            }
        }
        if (inImage) {
            Fail(file_, line_, "the image has no \"end\"");
        }
        if (mask_.name.empty() || mask_.rows.empty()) {
            Fail(file_, line_, "a mask needs a name and an image");
        }
    }

private:
    void Ints(std::istringstream& words, std::initializer_list<int*> targets) {
        for (int* target : targets) {
            if (!(words >> *target)) {
                Fail(file_, line_, "a number is missing or malformed");
            }
        }
    }

    // The pointer leads into mask_.fields and holds only until the next field is added, as the
    // vector may then move its elements.
    Field* FieldOf(int number) {
        for (Field& f : mask_.fields) {
            if (f.number == number) {
                return &f;
            }
        }
        Fail(file_, line_, "field " + std::to_string(number) + " is not defined (yet)");
    }

    // Reads the fixed head and then the settings in any order; a setting given twice keeps its
    // last value. The neighbour numbers are taken unchecked here because they may name fields
    // defined further down.
    void ReadField(std::istringstream& words) {
        Field f;
        f.line = line_;
        std::string type, at;
        if (!(words >> f.number >> type >> at) || at != "at" || !(words >> f.column >> f.row)) {
            Fail(file_, line_, "expected: field NUMBER TYPE at COLUMN ROW ...");
        }
        f.type = TypeNumber(type);
        if (f.type < 0) {
            Fail(file_, line_, "unknown field type \"" + type + "\"");
        }
        std::string word;
        while (words >> word) {
            if (word == "width") {
                Ints(words, {&f.width});
            } else if (word == "decimals") {
                Ints(words, {&f.decimals});
            } else if (word == "min") {
                words >> f.minimum;
            } else if (word == "max") {
                words >> f.maximum;
            } else if (word == "colour") {
                Ints(words, {&f.foreground, &f.background});
            } else if (word == "fill") {
                std::string c;
                words >> c;
                // Counts bytes, so a missing character is refused, and so is one outside ASCII,
                // which takes at least two bytes in UTF-8.
                if (c.size() != 1) {
                    Fail(file_, line_, "fill takes one character");
                }
                f.fill = c[0];
            } else if (word == "right") {
                Ints(words, {&f.right});
            } else if (word == "left") {
                Ints(words, {&f.left});
            } else if (word == "up") {
                Ints(words, {&f.up});
            } else if (word == "down") {
                Ints(words, {&f.down});
            } else if (word == "enter") {
                Ints(words, {&f.enter});
            } else {
                Fail(file_, line_, "unknown field setting \"" + word + "\"");
            }
        }
        // strtod must stop at the end of the word: "1.5x" leaves end at the 'x' and is refused.
        for (const std::string& real : {f.minimum, f.maximum}) {
            char* end = nullptr;
            std::strtod(real.c_str(), &end);
            if (real.empty() || *end != '\0') {
                Fail(file_, line_, "malformed limit \"" + real + "\"");
            }
        }
        // Numbers identify fields in FieldOf and in the neighbour links, so they must be unique
        // within a mask.
        for (const Field& other : mask_.fields) {
            if (other.number == f.number) {
                Fail(file_, line_, "field " + std::to_string(f.number) + " is defined twice");
            }
        }
        mask_.fields.push_back(f);
    }

    void Chain(const std::string& keyword, const std::vector<int>& order) {
        const size_t n = order.size();
        for (size_t i = 0; i < n; ++i) {
            Field* f = FieldOf(order[i]);
            // For "menu 3 5 8", field 3 gets next 5 and previous order[(0 + 3 - 1) % 3] = 8, and
            // field 8 gets next order[3 % 3] = 3. Adding n before subtracting 1 keeps the unsigned
            // index from wrapping below zero. An empty list never enters the loop, so there is no
            // division by zero.
            const int next = order[(i + 1) % n], previous = order[(i + n - 1) % n];
            if (keyword == "menu") {
                f->right = f->down = next;
                f->left = f->up = previous;
                f->enter = f->number;
            } else {
                f->enter = next;
            }
        }
    }

    std::string file_;
    MaskSource& mask_;
    int line_ = 0;
};

// The number of cells a field colours in the image. Date and coded types have fixed widths
// whatever the source says; the definition line still carries the width as given.
int EffectiveWidth(const Field& f) {
    if (f.type == 11 || f.type == 12) {
        return 8;
    }
    if (f.type == 13 || f.type == 14) {
        return 20;
    }
    return f.width;
}

// The image cells with their colours, row by row.
std::vector<uint8_t> BuildImage(const MaskSource& m, int width, int height) {
    // Two bytes per cell, the character and then its colours. Columns and rows count from 1: in an
    // image 80 wide, column 3 of row 2 starts at ((2 - 1) * 80 + 2) * 2 = 164.
    std::vector<uint8_t> cells(size_t(width * height * 2));
    auto cell = [&](int column, int row) { return &cells[size_t(((row - 1) * width + (column - 1)) * 2)]; };
    // The background goes into the high four bits and the foreground into the low four: 7 on 1
    // gives 23, or 0x17.
    const auto attribute = [](int fg, int bg) { return uint8_t(bg * 16 + fg); };
    for (int row = 1; row <= height; ++row) {
        const std::string& text = m.rows[size_t(row - 1)];
        for (int column = 1; column <= width; ++column) {
            uint8_t* c = cell(column, row);
            c[0] = column <= int(text.size()) ? uint8_t(text[size_t(column - 1)]) : uint8_t(' ');
            c[1] = attribute(m.foreground, m.background);
        }
    }
    auto paint = [&](int column, int row, int w, int h, int fg, int bg) {
        for (int r = row; r < row + h; ++r) {
            for (int c = column; c < column + w; ++c) {
                // Must come before cell(), which indexes the vector without a check of its own.
                if (c < 1 || c > width || r < 1 || r > height) {
                    Fail(m.file, 0, "a painted or field cell lies outside the image");
                }
                cell(c, r)[1] = attribute(fg, bg);
            }
        }
    };
    // Where areas overlap, the last one painted wins: paint statements in source order, then the
    // fields, even if a paint statement follows them in the source.
    for (const Paint& p : m.paints) {
        paint(p.column, p.row, p.width, p.height, p.foreground, p.background);
    }
    for (const Field& f : m.fields) {
        // Plain fields keep the colours the image already has at their place.
        if (f.type != 0) {
            paint(f.column, f.row, EffectiveWidth(f), 1, f.foreground, f.background);
        }
    }
    return cells;
}

}  // namespace

// Compiles every source into memory in the order of the arguments and writes both files at the
// end. The definitions point into the image file by record number, so the two outputs belong
// together.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: mask_compiler OUT.poy OUT.msk SOURCE.mask...\n";
        return 2;
    }
    std::string definitions;
    std::vector<uint8_t> images;
    for (int i = 3; i < argc; ++i) {
        MaskSource m;
        SourceReader(argv[i], m).Read();
        int width = 0;
        for (const std::string& row : m.rows) {
            width = std::max(width, int(row.size()));
        }
        const int height = int(m.rows.size());
        // The origin is an offset from 0, so an image 10 wide fits at column 70 but not at 71.
        if (m.originColumn < 0 || m.originRow < 0 || m.originColumn + width > 80 || m.originRow + height > 25) {
            Fail(m.file, 0, "the mask does not fit on the 80 x 25 screen");
        }
        // Possible only now that all fields of the mask are known. A negative number means the
        // field itself and needs no lookup.
        for (const Field& f : m.fields) {
            for (int n : {f.right, f.left, f.up, f.down, f.enter}) {
                const bool known = n < 0 || std::any_of(m.fields.begin(), m.fields.end(),
                                                        [n](const Field& other) { return other.number == n; });
                if (!known) {
                    Fail(m.file, f.line, "neighbour " + std::to_string(n) + " is not a field of this mask");
                }
            }
        }
        const std::vector<uint8_t> cells = BuildImage(m, width, height);
        // Taken before the image is appended: images is a whole number of 128-byte records at this
        // point, so this is the record where the new image starts.
        const size_t record = images.size() / 128;
        images.insert(images.end(), cells.begin(), cells.end());
        // Rounds up to full records and fills with zeros. A full 80 x 25 screen has 4000 bytes and
        // grows to 4096, so a mask after it starts 32 records later.
        images.resize((images.size() + 127) / 128 * 128, 0);

        definitions += m.name + "\r\n";
        // The field count comes first and equals the number of field lines that follow.
        definitions += std::to_string(m.fields.size()) + " " + std::to_string(m.originColumn) + " " +
                       std::to_string(m.originRow) + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                       std::to_string(record) + " " + std::to_string(m.resident) + "\r\n";
        for (const Field& f : m.fields) {
            // Replaces the -1 of an unset neighbour with the field's own number, so the definition
            // file holds only numbers of existing fields.
            auto neighbour = [&](int n) { return std::to_string(n < 0 ? f.number : n); };
            definitions += std::string(1, f.fill) + " " + std::to_string(f.number) + " " + neighbour(f.right) + " " +
                           neighbour(f.left) + " " + neighbour(f.up) + " " + neighbour(f.down) + " " +
                           neighbour(f.enter) + " " + std::to_string(f.column) + " " + std::to_string(f.row) + " " +
                           std::to_string(f.width) + " " + std::to_string(f.decimals) + " " + std::to_string(f.type) +
                           " " + f.minimum + " " + f.maximum + " " + std::to_string(f.foreground) + " " +
                           std::to_string(f.background) + "\r\n";
        }
    }
    // Binary mode keeps the CR LF pairs and the image bytes as they are; text mode on Windows
    // would put another CR before each LF.
    std::ofstream poy(argv[1], std::ios::binary);
    poy << definitions;
    std::ofstream msk(argv[2], std::ios::binary);
    msk.write(reinterpret_cast<const char*>(images.data()), std::streamsize(images.size()));
    if (!poy || !msk) {
        std::cerr << "mask_compiler: cannot write the output files\n";
        return 1;
    }
    return 0;
}
