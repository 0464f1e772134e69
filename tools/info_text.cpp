// The information text converter: turns the readable source of the
// program's information text (UTF-8, LF line ends) into the file the text
// viewer shows (code page 437, CR LF line ends), and refuses a text that
// the viewer could not show whole.
//
//   info_text SOURCE OUT
//
// The viewer reaches the first 600 lines of a file of at most 64000 bytes
// and shows 80 characters of each line.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/console/codepage.h"

namespace {

constexpr size_t kMaxLines = 600;
constexpr size_t kMaxBytes = 64000;
constexpr size_t kMaxColumns = 80;

int Fail(const std::string& source, size_t line, const std::string& message) {
    std::cerr << source << ":" << line << ": " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: info_text SOURCE OUT\n";
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::optional<std::string> line = platform::console::Utf8ToCp437(text.substr(start, end - start));
        if (!line) {
            return Fail(source, lineNumber, "not UTF-8, or a character that code page 437 lacks");
        }
        for (char c : *line) {
            if (static_cast<unsigned char>(c) < 32 || c == 127) {
                return Fail(source, lineNumber, "a control character (tab, CR, ...)");
            }
        }
        if (line->size() > kMaxColumns) {
            return Fail(source, lineNumber, "longer than " + std::to_string(kMaxColumns) + " characters");
        }
        out += *line;
        out += "\r\n";
        start = end + 1;
    }
    if (lineNumber > kMaxLines) {
        return Fail(source, lineNumber, "more than " + std::to_string(kMaxLines) + " lines");
    }
    if (out.size() > kMaxBytes) {
        return Fail(source, lineNumber, "more than " + std::to_string(kMaxBytes) + " bytes");
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    if (!file.flush()) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
