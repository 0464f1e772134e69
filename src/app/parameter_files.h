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
// ignored. An I/O error (a missing or short file included) ends the program
// with its run-time error.
void ReadParameterFile(std::string_view path);
// Creates or replaces the file with the nine values. The new file replaces
// the old one only once it is complete; an I/O error ends the program with
// its run-time error.
void WriteParameterFile(std::string_view path);

// Main menu "Load Parameters" and "Save Parameters": choose a file, then
// read or write it. A cancelled choice changes nothing. Saving gives the
// name the extension ".par".
void LoadParameters();
void SaveParameters();

// The full upper-case path of the name without its extension: the current
// drive and directory are put in front of a relative name, and everything
// from the last point of the file name on is dropped.
platform::String79 PathWithoutExtension(std::string_view name);

}  // namespace app
