// What a finished print job is: its kind by its first bytes, its clean-up,
// its file name in the spool folder, and the words of a print command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"

namespace platform::printer {

// ".eps" for PostScript, ".pcl" for PCL, ".prn" for anything else (ESC/P).
std::string JobExtension(const std::vector<uint8_t>& job);
// Drops a bare "%!" line in front of a PostScript document, so that what
// remains is a valid EPS file.
void DropBarePostScriptLine(std::vector<uint8_t>& job);
// "19940305-090730-N.eps": date, time and number.
std::string JobFileName(const clock::DateTime& time, int number, const std::string& extension);

// The words of a command line, split as a shell would split plain words
// and quotes ('...', "...", a backslash before a character), but with no
// other meaning: ";", "|", "$" and the like are ordinary characters.
// nullopt for an unfinished quote.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view text);

}  // namespace platform::printer
