// The record of a run, as JSON and as comment lines.
#include "cli/run_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/command_line.h"
#include "platform/build_info.h"
#include "platform/save_file.h"

namespace cli {
namespace {

// std::to_chars without a precision gives the shortest text that reads back as the same double,
// whatever the locale: 0.1 stays "0.1", not a long row of digits. The longest such text of a
// double has 24 characters, so 32 bytes always hold it. An infinity becomes "inf" and a NaN "nan",
// which the caller has to quote for JSON.
std::string NumberText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The code point of the UTF-8 sequence at text[i], its length into length;
// -1 for a byte that starts no valid sequence (overlong forms, surrogates
// and numbers past U+10FFFF included).
long DecodeUtf8(std::string_view text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    length = 1;
    if (first < 0x80) {
        return first;
    }
    long code = 0;
    // The least code that needs a sequence of this length. The bytes C0 80 would decode to 0,
    // which fits in one byte, so the check after the loop refuses them as overlong.
    long smallest = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        code = first & 0x1F;
        smallest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        code = first & 0x0F;
        smallest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        code = first & 0x07;
        smallest = 0x10000;
    } else {
        return -1;
    }
    // Must come before the loop, which would otherwise read past the end of a text cut off inside
    // a sequence.
    if (i + length > text.size()) {
        return -1;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return -1;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 after the
        // second byte and 0x20AC after the third.
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return -1;
    }
    return code;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    auto escape = [&](long code) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "\\u%04lx", code);
        out += hex;
    };
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const long code = DecodeUtf8(text, i, length);
        // After a bad sequence only one byte is skipped, since length may already be 2 to 4 and
        // the bytes that follow may start a valid character.
        i += code < 0 ? 1 : length;
        if (code == '"') {
            out += "\\\"";
        } else if (code == '\\') {
            out += "\\\\";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0) {
            // This test has to precede the one for control characters: -1 is also below 0x20 and
            // would be printed as a long row of f digits.
            escape(0xFFFD);  // not reached for checked words
        } else if (code < 0x20 || code >= 0x7F) {
            // Codes past 0xFFFF do not fit four hex digits and become a surrogate pair. For
            // U+1F600 the rest is 0xF600: its upper bits 0x3D give D83D, its lower ten bits 0x200
            // give DE00.
            if (code >= 0x10000) {
                escape(0xD800 + ((code - 0x10000) >> 10));
                escape(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                escape(code);
            }
        } else {
            out += char(code);
        }
    }
    return out + "\"";
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (DecodeUtf8(text, i, length) < 0) {
            return false;
        }
        // length is the full sequence here, as a failed decode has already returned. An empty text
        // counts as valid.
        i += length;
    }
    return true;
}

RunRecord::RunRecord(std::string command, std::vector<std::string> words)
    : command_(std::move(command)), words_(std::move(words)) {}

void RunRecord::Add(std::string_view name, double value) {
    // JSON has no infinities or NaN.
    const std::string text = NumberText(value);
    // An infinity is stored as the JSON string "inf" with quotes, while the comment lines show a
    // bare inf.
    entries_.push_back({std::string(name), std::isfinite(value) ? text : JsonString(text), text});
}

void RunRecord::Add(std::string_view name, long value) {
    entries_.push_back({std::string(name), std::to_string(value), std::to_string(value)});
}

void RunRecord::Add(std::string_view name, std::string_view text) {
    // Json() splices the second field in as it stands, so each Add must leave finished JSON there;
    // the third is raw, and CommentLines() takes care of its line breaks.
    entries_.push_back({std::string(name), JsonString(text), std::string(text)});
}

void RunRecord::SetExecution(long lanes, long threads, long ranks) {
    lanes_ = lanes;
    threads_ = threads;
    ranks_ = ranks;
}

std::vector<std::string> RunRecord::CommentLines() const {
    std::string command = "command: pendulum " + command_;
    // The words are joined by single blanks without quoting, so an argument that holds a blank
    // looks like two here. Json() keeps them apart.
    for (const std::string& word : words_) {
        command += ' ';
        command += word;
    }
    std::vector<std::string> lines = {command,
                                      "version: " + std::string(platform::ProgramVersion()),
                                      "revision: " + std::string(platform::SourceRevision()),
                                      "compiler: " + std::string(platform::CompilerName()),
                                      "lanes: " + std::to_string(lanes_),
                                      "threads: " + std::to_string(threads_),
                                      "ranks: " + std::to_string(ranks_)};
    for (const Entry& entry : entries_) {
        lines.push_back(entry.name + ": " + entry.text);
    }
    for (std::string& line : lines) {
        // One comment line each, whatever the words hold.
        for (char& c : line) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
    }
    return lines;
}

std::string RunRecord::Json() const {
    std::string out = "{\n  \"program\": \"pendulum\",\n  \"version\": " + JsonString(platform::ProgramVersion()) +
                      ",\n  \"revision\": " + JsonString(platform::SourceRevision()) +
                      ",\n  \"compiler\": " + JsonString(platform::CompilerName()) +
                      ",\n  \"lanes\": " + std::to_string(lanes_) + ",\n  \"threads\": " + std::to_string(threads_) +
                      ",\n  \"ranks\": " + std::to_string(ranks_) + ",\n  \"command\": [\"pendulum\", " +
                      JsonString(command_);
    // The array already holds "pendulum" and the subcommand, so every word can bring its own
    // leading comma.
    for (const std::string& word : words_) {
        out += ", " + JsonString(word);
    }
    out += "],\n  \"parameters\": {";
    for (size_t i = 0; i < entries_.size(); ++i) {
        out += (i == 0 ? "\n    " : ",\n    ") + JsonString(entries_[i].name) + ": " + entries_[i].json;
    }
    // Without parameters the object closes on the same line as {}; otherwise the brace goes on a
    // line of its own.
    out += entries_.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::vector<platform::video::PngText> RunRecord::PngTexts() const {
    std::string comment;
    for (const std::string& line : CommentLines()) {
        // The line break can serve as separator because CommentLines() has replaced those inside
        // the lines by blanks.
        comment += (comment.empty() ? "" : "\n") + line;
    }
    return {{"Software", platform::VersionLine()}, {"Comment", comment}};
}

bool RecordOptions::Read(CommandLine& line) {
    if (line.Option() == "--meta") {
        if (line.Text(metaPath)) {
            // Checks all words, not only those read so far, since the record puts the whole
            // command line into the JSON. The option still counts as recognised after a failure,
            // so the result stays true and the error is left in line.
            for (const std::string& word : line.Words()) {
                if (!IsUtf8(word)) {
                    line.Fail("--meta needs a command line in UTF-8, which JSON holds; an argument is not");
                }
            }
        }
    } else if (line.Option() == "--csv-comments") {
        csvComments = true;
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> RecordOptions::Comments(const RunRecord& record) const {
    return csvComments ? record.CommentLines() : std::vector<std::string>{};
}

}  // namespace cli
