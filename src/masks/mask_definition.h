// The definition file of the masks (".poy"), read from its lines: mask
// blocks of a name line, a header line and one line per field.
//
//   name line    the first 20 characters are the mask's name
//   header line  fieldCount originColumn originRow width height imageRecord residentFlag
//   field line   fillChar in column 1, then number right left up down enterNext
//                column row width decimals type minimum maximum foreground background
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "masks/mask_catalog.h"

namespace masks {

// A file that the loader rejects, and where.
struct LoadError {
    int code = 0;  // the run-time error the program ends with
    int line = 0;  // 0: not tied to a line
    std::string maskName;
    std::string message;
};

// Run-time error codes of rejected files.
inline constexpr int kErrorReadPastEnd = 100;  // the file ends inside a block or an image
inline constexpr int kErrorBadNumber = 106;    // a malformed number
inline constexpr int kErrorInvalidData = 13;   // a field defined twice or a neighbour never defined
inline constexpr int kErrorOutOfRange = 201;   // a value outside the data model

// Builds the masks of the lines into catalog (which must be empty). On a
// monochrome adapter the field colours are adapted as they are read. Writes
// a "." on the screen for every field line, as progress.
std::optional<LoadError> ParseMaskDefinitions(const std::vector<std::string>& lines, bool monochrome,
                                              MaskCatalog& catalog);

}  // namespace masks
