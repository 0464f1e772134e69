// The records of the text-mode masks: the catalogue of masks loaded from the
// definition and image files, their fields with the program variables bound
// to them, and the module's state (current mask and field, the run of a
// mask, the stack of saved screens, the text colours).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/heap/heap.h"
#include "platform/short_string.h"

namespace masks {

using platform::ShortString;
using platform::ShortStringRef;

// Field types of the definition file. An even type behaves like the odd one
// below it, except that every edit of it reports an activation.
namespace fieldtype {
inline constexpr int16_t kPlain = 0, kText = 1, kInteger = 3, kReal = 5, kCheck = 7, kButton = 9, kDate = 11,
                         kCodedText = 13;
}

// The kind of a field, whichever of its two type numbers it has; None for
// an inert field: 10 (a button has no even twin), 15 and above, and
// numbers below 0.
enum class FieldType { None, Plain, Text, Integer, Real, Check, Button, Date, CodedText };

inline FieldType FieldTypeOf(int type) {
    if (type == fieldtype::kPlain) {
        return FieldType::Plain;
    }
    if (type < fieldtype::kText || type > fieldtype::kCodedText + 1 || type == fieldtype::kButton + 1) {
        return FieldType::None;
    }
    constexpr FieldType kinds[] = {FieldType::Text,   FieldType::Integer, FieldType::Real,     FieldType::Check,
                                   FieldType::Button, FieldType::Date,    FieldType::CodedText};
    return kinds[(type - 1) / 2];
}

inline constexpr int kMaxFieldNumber = 400;
inline constexpr int kMaxMasks = 255;
inline constexpr int kMaxFields = 255;
inline constexpr int kRecordBytes = 128;

// The variable of a date field: day, month and year of the century.
struct MaskDate {
    uint8_t day = 1, month = 1, year = 0;
};

// The variable of a coded-text field: a number code read from the text
// ("4711 Town 23" gives 471123) and the text itself.
struct CodedText {
    int32_t code = 0;
    ShortString<20> text;
};

// The program variable bound to a field; none until the application binds one.
using FieldVariable = std::variant<std::monostate, ShortStringRef, int16_t*, double*, bool*, MaskDate*, CodedText*>;

struct MaskField {
    int16_t number = 0;
    int16_t column = 0;  // screen column originColumn + column of the mask
    int16_t row = 0;     // screen row originRow + row
    int16_t width = 0;
    int16_t decimals = 0;
    int16_t foreground = 7;
    int16_t background = 0;
    int16_t type = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    uint8_t fillChar = '*';  // marks the free cells while editing; '*' marks none
    MaskField* right = nullptr;
    MaskField* left = nullptr;
    MaskField* up = nullptr;
    MaskField* down = nullptr;
    MaskField* enterNext = nullptr;
    MaskField* next = nullptr;  // ring of the mask's fields in file order
    FieldVariable variable;
    int sourceLine = 0;  // line of the definition file, for error reports
};

struct Mask {
    ShortString<20> name;
    Mask* next = nullptr;      // ring of masks in file order
    uint8_t originColumn = 0;  // the top-left cell is at column originColumn + 1
    uint8_t originRow = 0;     // and row originRow + 1
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t fieldCount = 0;
    MaskField* currentField = nullptr;  // where the next run starts
    bool resident = false;
    uint16_t imageRecord = 0;                        // first 128-byte record of the image file
    std::optional<platform::heap::Block> image;      // cells of a resident mask
    std::vector<std::unique_ptr<MaskField>> fields;  // owns the field records
    int sourceLine = 0;                              // the name line in the definition file
};

// Records of the image file that a width x height image occupies.
inline int ImageRecordCount(int width, int height) { return (width * height * 2 - 1) / kRecordBytes + 1; }

struct MaskCatalog {
    std::vector<std::unique_ptr<Mask>> masks;  // owns the records, in file order
    int maskCount = 0;
};

// A saved text screen with the mask state at the time it was saved.
struct ScreenFrame {
    bool fieldBusy = false;
    bool displayPass = false;
    Mask* mask = nullptr;
    MaskField* field = nullptr;
    uint16_t size = 0;            // bytes of the frame
    platform::heap::Block block;  // the 4000 bytes of the screen
};

struct MaskModule {
    bool started = false;     // the first use has set the prefix and the adapter
    bool monochrome = false;  // BIOS video mode 7 or higher
    ShortString<79> directoryPrefix;
    std::string baseName;  // of the loaded pair, for the non-resident images
    MaskCatalog catalog;
    Mask* currentMask = nullptr;
    MaskField* currentField = nullptr;
    // Run state of the current mask.
    bool fieldBusy = false;
    bool displayPass = false;
    int displayCounter = 0;
    MaskField* startField = nullptr;
    MaskField* clickedField = nullptr;  // a click ended the edit: the run goes on at this field
    // Current text colours and the cell attribute made of them.
    int foreground = 7;
    int background = 0;
    uint8_t cellAttribute = 0x07;
    std::vector<ScreenFrame> screenStack;  // top at the back
};

inline MaskModule maskModule;

// The results of the last RunMask, read by the application.
inline bool MaskButtonChosen = false;
inline int16_t MaskFieldNo = 0;

// Forgets everything: catalogue, bindings, screens (for tests).
void ResetMaskModule();

// Types with a value that the display pass shows and an editor edits.
inline bool IsEditableType(int type) {
    const FieldType kind = FieldTypeOf(type);
    return kind != FieldType::None && kind != FieldType::Plain && kind != FieldType::Button;
}

}  // namespace masks
