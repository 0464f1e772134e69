// DOS names for host names. A host name that is a valid 8.3 name is shown
// in upper case; any other (too long, several points, a leading point,
// characters DOS cannot hold, or a second name that differs only in case)
// gets a short name such as LONGNA~1.TXT. The long names of a folder are
// sorted before they are numbered, so the numbers are the same in every
// run on the same folder, and a name once given keeps its number for the
// rest of the run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dos::detail {

std::string UpperAscii(std::string_view text);
// A character that may stand in a DOS file name (upper case or not).
bool IsDosNameChar(char c);
bool IsValidShortName(std::string_view hostName);

// The DOS names of the entries of one host folder, in the order given.
std::vector<std::string> DosNamesOf(const std::string& folderKey, const std::vector<std::string>& hostNames);

// One component of a DOS path as DOS reads it: the name cut to 8
// characters and the extension to 3, the case kept. False for a component
// DOS cannot hold (wildcards, control characters, "<>|+=;,[]\"", ...).
bool NormalizeComponent(std::string_view component, std::string& out);

void ForgetShortNames();

}  // namespace platform::dos::detail
