// The record of a run, as JSON and as comment lines.
#include "batch/run_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "batch/command_line.h"
#include "platform/build_info.h"
#include "platform/save_file.h"

namespace batch {
namespace {

// Collects the parameters of a run and renders them in two forms, a JSON document and plain
// comment lines. Each Add stores both renderings of its value at once, so CommentLines and Json
// only assemble text, in the order of the Add calls. RecordOptions reads which forms are wanted
// and hands them out. Doubles go through std::to_chars without a precision, which gives the
// shortest text that reads back as the same value.
std::string NumberText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

}  // namespace

RunRecord::RunRecord(std::string command, std::vector<std::string> words)
    : command_(std::move(command)), words_(std::move(words)) {}

void RunRecord::Add(std::string_view name, double value) {
    // JSON has no infinities or NaN.
    const std::string text = NumberText(value);
    // An infinity is kept as "inf" in quotes for the JSON and as bare inf for the comment line.
    entries_.push_back({std::string(name), std::isfinite(value) ? text : JsonString(text), text});
}

// An int argument would be ambiguous between this overload and the double one, so a caller
// converts it to long first.
void RunRecord::Add(std::string_view name, long value) {
    entries_.push_back({std::string(name), std::to_string(value), std::to_string(value)});
}

void RunRecord::Add(std::string_view name, std::string_view text) {
    entries_.push_back({std::string(name), JsonString(text), std::string(text)});
}

std::vector<std::string> RunRecord::CommentLines() const {
    std::string command = "command: pendulum " + command_;
    for (const std::string& word : words_) {
        command += ' ';
        command += word;
    }
    std::vector<std::string> lines = {command, "version: " + std::string(platform::ProgramVersion())};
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
                      ",\n  \"command\": [\"pendulum\", " + JsonString(command_);
    for (const std::string& word : words_) {
        out += ", " + JsonString(word);
    }
    out += "],\n  \"parameters\": {";
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The json member is already encoded and goes in as it is; through JsonString a number
        // would become a string.
        out += (i == 0 ? "\n    " : ",\n    ") + JsonString(entries_[i].name) + ": " + entries_[i].json;
    }
    out += entries_.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

bool RecordOptions::Read(CommandLine& line) {
    if (line.Option() == "--meta") {
        line.Text(metaPath);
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

bool RecordOptions::WriteMeta(const RunRecord& record, std::string_view command) const {
    if (metaPath.empty()) {
        return true;
    }
    platform::SaveFile file;
    bool ok = file.Open(metaPath);
    if (ok) {
        const std::string json = record.Json();
        file.Write(json.data(), json.size());
        ok = file.Commit();
    }
    if (!ok) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision, which printf takes as an int.
        std::fprintf(stderr, "pendulum %.*s: cannot write '%s'\n", int(command.size()), command.data(),
                     metaPath.c_str());
    }
    return ok;
}

}  // namespace batch
