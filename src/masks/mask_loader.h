// Loading the pair of mask files: the definition file (base name + ".poy")
// and the image file (base name + ".msk"), looked for in the program's own
// directory first and in the current directory after that.
#pragma once

#include <string>
#include <string_view>

#include "masks/mask_catalog.h"
#include "masks/mask_definition.h"

namespace masks {

// Loads both files and builds the catalogue; afterwards the current mask is
// the file's last mask. Any fault in the files ends the program with a
// run-time error, after one line on standard error that names the file, the
// mask and the line.
void LoadMaskCatalog(std::string_view baseName);

// Draws the mask's image with the opening effect; a non-resident image is
// read from the image file for this.
void DrawMask(const Mask& mask);

// The directory part of a program path, up to and including its last "\".
std::string DirectoryOf(std::string_view path);

// Writes the report of a rejected file and ends with its run-time error.
[[noreturn]] void FailLoad(const std::string& fileName, const LoadError& error);

}  // namespace masks
