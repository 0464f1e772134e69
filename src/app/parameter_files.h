// The parameter files (*.PAR): the nine physical values of the parameter
// mask as little-endian IEEE doubles, 72 bytes, no header, and the two main
// menu commands that load and save them through the file selector.
#pragma once

#include <array>
#include <string_view>

#include "platform/short_string.h"

namespace app {

inline constexpr int kParameterCount = 9;
inline constexpr int kParameterFileBytes = kParameterCount * 8;

// The nine variables in file order, which is also the field order of the
// parameter mask: m1, l1, phi0, phiDot0, m2, l2, psi0, psiDot0, g.
std::array<double*, kParameterCount> ParameterVariables();

// Reads the nine values of the file into the variables; bytes after them are
// ignored. Returns the I/O error (0 for none); after an error, a missing or
// short file included, no variable has changed.
[[nodiscard]] int ReadParameterFile(std::string_view path);
// Creates or replaces the file with the nine values. The new file replaces
// the old one only once it is complete. Returns the I/O error (0 for none);
// after an error the old file is as it was.
[[nodiscard]] int WriteParameterFile(std::string_view path);

// Main menu "Load Parameters" and "Save Parameters": choose a file, then
// read or write it. A cancelled choice changes nothing. Saving gives the
// name the extension ".par". A file error is shown in an error box, and the
// file selector opens again for another choice.
void LoadParameters();
void SaveParameters();

}  // namespace app
