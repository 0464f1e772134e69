// Reading the mask definitions. The old loader trusted its file; this one
// rejects anything outside the data model (field numbers beyond 0 to 400,
// undefined neighbours, fields defined twice, masks off the screen), so no
// file can make the masks write outside video memory.
#include "masks/mask_definition.h"

#include <array>
#include <charconv>
#include <string_view>

#include "masks/mask_format.h"
#include "platform/console/console.h"

namespace masks {
namespace {

// The screen that a mask must fit: its origin counts from 0, and origin plus extent may reach
// these limits but not pass them.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The blank-separated items of a line, one after the other.
class Items {
public:
    explicit Items(std::string_view text) : text_(text) {}
    // Skips blanks and tabs, then returns the run of characters up to the next one, or nullopt
    // when only blanks are left. The items are views into the text given to the constructor, which
    // must outlive them.
    std::optional<std::string_view> next() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Accepts a whole number only if the entire item is one: "12" gives 12, while "12x", an empty item
// and a number too large for long give nullopt.
std::optional<long> ToInteger(std::string_view item) {
    // std::from_chars takes a minus sign but no plus sign, so a leading "+" has to go first.
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || error != std::errc() || end != item.data() + item.size()) {
        return std::nullopt;
    }
    return value;
}

// Drops a leading "+" as ToInteger does, so "+2.5" reaches ParseReal as "2.5".
std::optional<double> ToReal(std::string_view item) {
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
    }
    return ParseReal(item);
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Walks the lines once, with next_ as the index of the next unread line and line_ as the number,
// counted from 1, that an error reports. Run makes a mask per block, and ReadMask fills it through
// Integer and Real. Each reading step returns an error or nullopt, and the first error ends the
// whole parse.
class Parser {
public:
    Parser(const std::vector<std::string>& lines, bool monochrome, MaskCatalog& catalog)
        : lines_(lines), monochrome_(monochrome), catalog_(catalog) {}

    std::optional<LoadError> Run() {
        while (!AtEnd()) {
            if (catalog_.maskCount == kMaxMasks) {
                line_ = int(next_) + 1;  // the name line of the mask too many
                return Fail(kErrorOutOfRange, "more than 255 masks");
            }
            auto mask = std::make_unique<Mask>();
            mask_ = mask.get();
            // Links the previous mask to the new one before the new one is stored. The raw
            // pointers stay valid while the vector grows, because it moves the unique_ptrs and not
            // the masks.
            if (!catalog_.masks.empty()) {
                catalog_.masks.back()->next = mask_;
            }
            catalog_.masks.push_back(std::move(mask));
            ++catalog_.maskCount;
            if (auto error = ReadMask()) {
                return error;
            }
        }
        // Closes the chain into a ring, so the last mask leads back to the first and a single mask
        // leads to itself. After an error the chain stays open.
        if (!catalog_.masks.empty()) {
            catalog_.masks.back()->next = catalog_.masks.front().get();
        }
        return std::nullopt;
    }

private:
    // Blank lines after the last block are not a mask.
    bool AtEnd() const {
        for (size_t i = next_; i < lines_.size(); ++i) {
            if (!IsBlankLine(lines_[i])) {
                return false;
            }
        }
        return true;
    }

    // Builds the error from the current line_ and mask_, so line_ must be right before the call.
    // The name is empty while no mask has been started.
    LoadError Fail(int code, std::string message) const {
        return LoadError{code, line_, mask_ != nullptr ? mask_->name.str() : std::string(), std::move(message)};
    }

    // Moves next_ forward and sets line_ to match, since the index after the increment is the
    // number of the line just read. At the end of the file line_ becomes the last line, and text
    // keeps its old value.
    bool NextLine(std::string_view& text) {
        if (next_ >= lines_.size()) {
            line_ = int(lines_.size());
            return false;
        }
        text = lines_[next_++];
        line_ = int(next_);
        return true;
    }

    // The next item as an integer in [low, high].
    std::optional<LoadError> Integer(Items& items, const char* what, long low, long high, long& value) {
        const auto item = items.next();
        if (!item) {
            return Fail(kErrorBadNumber, std::string("missing ") + what);
        }
        const auto number = ToInteger(*item);
        if (!number) {
            return Fail(kErrorBadNumber, std::string("malformed ") + what + " \"" + std::string(*item) + "\"");
        }
        if (*number < low || *number > high) {
            return Fail(kErrorOutOfRange, std::string(what) + " " + std::to_string(*number) + " is outside " +
                                              std::to_string(low) + " to " + std::to_string(high));
        }
        value = *number;
        return std::nullopt;
    }

    // Works like Integer but without limits; value is written only on success.
    std::optional<LoadError> Real(Items& items, const char* what, double& value) {
        const auto item = items.next();
        if (!item) {
            return Fail(kErrorBadNumber, std::string("missing ") + what);
        }
        const auto number = ToReal(*item);
        if (!number) {
            return Fail(kErrorBadNumber, std::string("malformed ") + what + " \"" + std::string(*item) + "\"");
        }
        value = *number;
        return std::nullopt;
    }

    // Reads one block in three stages: name and header, then the field lines, then the links that
    // need all fields to be known. The fields go to the mask only at the end, so a rejected block
    // leaves it without any.
    std::optional<LoadError> ReadMask() {
        std::string_view text;
        // This read cannot fail, because Run calls ReadMask only when AtEnd has found a line with
        // text still to come.
        NextLine(text);
        mask_->name = text;  // cut to 20 characters
        mask_->sourceLine = line_;
        if (!NextLine(text)) {
            return Fail(kErrorReadPastEnd, "the file ends before the header line");
        }
        Items header(text);
        long fieldCount = 0, column = 0, row = 0, width = 0, height = 0, record = 0, resident = 0;
        if (auto e = Integer(header, "field count", 0, kMaxFields, fieldCount)) {
            return e;
        }
        if (auto e = Integer(header, "origin column", 0, kScreenColumns - 1, column)) {
            return e;
        }
        if (auto e = Integer(header, "origin row", 0, kScreenRows - 1, row)) {
            return e;
        }
        // The largest width depends on the column read just before: an origin column of 70 leaves
        // 1 to 10, and 79 leaves exactly 1. The height follows the origin row in the same way, so
        // the order of these reads matters.
        if (auto e = Integer(header, "width", 1, kScreenColumns - column, width)) {
            return e;
        }
        if (auto e = Integer(header, "height", 1, kScreenRows - row, height)) {
            return e;
        }
        if (auto e = Integer(header, "image record", 0, 65535, record)) {
            return e;
        }
        if (auto e = Integer(header, "resident flag", -32768, 32767, resident)) {
            return e;
        }
        mask_->fieldCount = uint8_t(fieldCount);
        mask_->originColumn = uint8_t(column);
        mask_->originRow = uint8_t(row);
        mask_->width = uint8_t(width);
        mask_->height = uint8_t(height);
        mask_->imageRecord = uint16_t(record);
        // Other numbers are accepted too, but only 1 makes the mask resident.
        mask_->resident = resident == 1;

        // One slot per field number; a record is made at its first mention,
        // so that a line may name neighbours defined further down.
        std::array<MaskField*, kMaxFieldNumber + 1> slots{};
        // The line that first named each number, kept so that an undefined neighbour can be
        // reported where it was used.
        std::array<int, kMaxFieldNumber + 1> firstMention{};
        std::array<bool, kMaxFieldNumber + 1> defined{};
        // Owns the records in order of first mention until the block is complete; slots and ring
        // only point into it.
        std::vector<std::unique_ptr<MaskField>> records;
        std::vector<MaskField*> ring;
        // Returns the same record for a number every time, making it on first use. The number must
        // already be checked against kMaxFieldNumber, as it indexes the arrays directly.
        auto recordOf = [&](long number) {
            if (slots[size_t(number)] == nullptr) {
                records.push_back(std::make_unique<MaskField>());
                slots[size_t(number)] = records.back().get();
                slots[size_t(number)]->number = int16_t(number);
                firstMention[size_t(number)] = line_;
            }
            return slots[size_t(number)];
        };
        for (long f = 0; f < fieldCount; ++f) {
            if (!NextLine(text)) {
                return Fail(kErrorReadPastEnd, "the file ends before field line " + std::to_string(f + 1) + " of " +
                                                   std::to_string(fieldCount));
            }
            platform::console::Write(".");
            if (text.empty()) {
                return Fail(kErrorBadNumber, "empty field line");
            }
            // The fill character is cut off before splitting, so it cannot run into the field
            // number: "_12 13" gives 12 and 13, and a blank works as fill too.
            Items items(text.substr(1));
            std::array<long, 6> numbers{};  // the field's own and its five neighbours
            static constexpr const char* kNumberNames[6] = {"field number", "right neighbour", "left neighbour",
                                                            "up neighbour", "down neighbour",  "enter neighbour"};
            for (size_t i = 0; i < numbers.size(); ++i) {
                if (auto e = Integer(items, kNumberNames[i], 0, kMaxFieldNumber, numbers[i])) {
                    return e;
                }
            }
            long fieldColumn = 0, fieldRow = 0, fieldWidth = 0, decimals = 0, type = 0, foreground = 0, background = 0;
            double minimum = 0.0, maximum = 0.0;
            // Column and row may be anything that fits 16 bits, even off the screen, since PutCell
            // skips such cells.
            if (auto e = Integer(items, "column", -32768, 32767, fieldColumn)) {
                return e;
            }
            if (auto e = Integer(items, "row", -32768, 32767, fieldRow)) {
                return e;
            }
            if (auto e = Integer(items, "width", 0, kScreenColumns, fieldWidth)) {
                return e;
            }
            if (auto e = Integer(items, "decimals", -32768, 32767, decimals)) {
                return e;
            }
            if (auto e = Integer(items, "type", -32768, 32767, type)) {
                return e;
            }
            if (auto e = Real(items, "minimum", minimum)) {
                return e;
            }
            if (auto e = Real(items, "maximum", maximum)) {
                return e;
            }
            if (auto e = Integer(items, "foreground", 0, 15, foreground)) {
                return e;
            }
            if (auto e = Integer(items, "background", 0, 7, background)) {
                return e;
            }
            const bool lineEdited = type >= 1 && type <= 6;
            // EditLine moves a start position that is not below the width to width - 1, which
            // would be -1 for a width of 0.
            if (lineEdited && fieldWidth < 1) {
                return Fail(kErrorOutOfRange, "an editable field needs a width of at least 1");
            }
            if (type >= 3 && type <= 6 && fieldWidth > 20) {
                return Fail(kErrorOutOfRange, "a numeric field is at most 20 cells wide");
            }
            const long number = numbers[0];
            // A filled slot does not show a duplicate, because an earlier line may have named this
            // field as a neighbour. Only defined tells whether its own line has been read.
            if (defined[size_t(number)]) {
                return Fail(kErrorInvalidData, "field " + std::to_string(number) + " is defined twice");
            }
            defined[size_t(number)] = true;
            MaskField* field = recordOf(number);
            field->right = recordOf(numbers[1]);
            field->left = recordOf(numbers[2]);
            field->up = recordOf(numbers[3]);
            field->down = recordOf(numbers[4]);
            field->enterNext = recordOf(numbers[5]);
            field->fillChar = uint8_t(text[0]);
            field->column = int16_t(fieldColumn);
            field->row = int16_t(fieldRow);
            field->width = int16_t(fieldWidth);
            field->decimals = int16_t(decimals);
            field->type = int16_t(type);
            field->minimum = minimum;
            field->maximum = maximum;
            field->foreground = int16_t(foreground);
            field->background = int16_t(background);
            // The same change that SetTextColors makes: foreground 1 becomes 5, and the background
            // goes black.
            if (monochrome_) {
                field->foreground = int16_t(field->foreground | 4);
                field->background = 0;
            }
            field->sourceLine = line_;
            ring.push_back(field);
        }
        // Can run only after the last field line, because neighbours may be defined further down.
        // The lowest undefined number is reported, at the line that first named it.
        for (size_t number = 0; number < slots.size(); ++number) {
            if (slots[number] != nullptr && !defined[number]) {
                line_ = firstMention[number];
                return Fail(kErrorInvalidData, "neighbour " + std::to_string(number) + " is not a field of this mask");
            }
        }
        // Links the fields in file order, the last back to the first; a single field follows
        // itself. With no fields the loop does not run, so there is no remainder by zero.
        for (size_t i = 0; i < ring.size(); ++i) {
            ring[i]->next = ring[(i + 1) % ring.size()];
        }
        mask_->currentField = ring.empty() ? nullptr : ring.front();
        // The mask owns its fields in file order.
        for (MaskField* field : ring) {
            // Records lie in order of first mention, which can differ from file order: if field 1
            // names 3 before 2, they lie as 1, 3, 2. A moved entry is null and matches no later
            // field.
            for (auto& owned : records) {
                if (owned.get() == field) {
                    mask_->fields.push_back(std::move(owned));
                    break;
                }
            }
        }
        return std::nullopt;
    }

    const std::vector<std::string>& lines_;
    bool monochrome_;
    MaskCatalog& catalog_;
    Mask* mask_ = nullptr;
    size_t next_ = 0;
    int line_ = 0;
};

}  // namespace

// Returns nullopt on success. On an error the catalog keeps the masks read so far, the last of
// them incomplete, so it is complete only after nullopt.
std::optional<LoadError> ParseMaskDefinitions(const std::vector<std::string>& lines, bool monochrome,
                                              MaskCatalog& catalog) {
    return Parser(lines, monochrome, catalog).Run();
}

}  // namespace masks
