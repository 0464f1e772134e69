// Print jobs: kind, clean-up, names, command words.
#include "platform/printer/print_job.h"

#include <cstdio>

namespace platform::printer {

// Two bytes decide; a job shorter than that is ".prn", as is an escape byte followed by some other
// character.
std::string JobExtension(const std::vector<uint8_t>& job) {
    if (job.size() >= 2 && job[0] == '%' && job[1] == '!') {
        return ".eps";
    }
    if (job.size() >= 2 && job[0] == 0x1B && (job[1] == 'E' || job[1] == '&' || job[1] == '*')) {
        return ".pcl";
    }
    return ".prn";
}

// The line goes only when a second "%!" follows directly: "%!\n%!PS" becomes "%!PS", while
// "%!\nshowpage" stays whole. The size test makes sure that both bytes looked at exist.
void DropBarePostScriptLine(std::vector<uint8_t>& job) {
    for (const std::string_view line : {std::string_view("%!\r\n"), std::string_view("%!\n")}) {
        if (job.size() > line.size() + 1 && std::equal(line.begin(), line.end(), job.begin()) &&
            job[line.size()] == '%' && job[line.size() + 1] == '!') {
            job.erase(job.begin(), job.begin() + long(line.size()));
            return;
        }
    }
}

// The number is not padded; it keeps jobs of the same second apart.
std::string JobFileName(const clock::DateTime& time, int number, const std::string& extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second, number);
    return name + extension;
}

// inWord is kept apart from the word's text so that '' gives an empty word. Quoted and plain parts
// that touch join: a"b c"d is the one word ab cd.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            size_t j = i + 1;
            for (; j < text.size() && text[j] != c; ++j) {
                // Inside double quotes a backslash takes the next character as it is, so \" does
                // not end the quote; inside single quotes it is ordinary.
                if (c == '"' && text[j] == '\\' && j + 1 < text.size()) {
                    ++j;
                }
                word += text[j];
            }
            if (j >= text.size()) {
                return std::nullopt;
            }
            i = j;
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            // A backslash that ends the text has nothing to protect and is kept by the branch
            // below.
            word += text[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to store it.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

}  // namespace platform::printer
