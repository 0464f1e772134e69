// The entry table of the file selectors: one heap block of fixed 14-byte
// entries (a length byte and up to 13 characters) holding the
// subdirectories, then the files of one directory, each range kept in order
// by ordered insertion as the directory is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/heap/heap.h"

namespace filesel {

inline constexpr int kEntryBytes = 14;
inline constexpr int kEntryChars = kEntryBytes - 1;
// 4680 entries of 14 bytes keep the table within one 65520-byte segment.
inline constexpr int kMaxEntries = 4680;

// The form names are compared in: the name part padded to 8 characters,
// then "." and the extension padded to 4 ("FOO.PAR" -> "FOO     .PAR").
std::string SortForm(std::string_view name);
// The form names are shown in: the sort form without blanks and without a
// trailing "."; ".." stays as it is.
std::string DisplayForm(std::string_view sortForm);

class EntryTable {
public:
    // Takes the largest free block, up to kMaxEntries entries; nullopt when
    // not even one entry fits.
    [[nodiscard]] static std::optional<EntryTable> Reserve();

    int capacity() const { return capacity_; }
    int count() const { return count_; }
    int dirCount() const { return dirCount_; }
    // Entries are numbered from 1; an entry beyond count reads as empty.
    std::string_view Name(int entry) const;
    bool IsDirectory(int entry) const { return entry >= 1 && entry <= dirCount_; }

    // Lists the directory (a full path ending in "\"): its subdirectories
    // except "." (hidden and system ones are not found), each followed by
    // "\", then the ordinary files matching the pattern. Whatever does not
    // fit into the capacity is left out.
    void Read(std::string_view dir, std::string_view pattern);

private:
    explicit EntryTable(platform::heap::Block block);
    void Set(int entry, std::string_view name);
    // Inserts a sort form into the ordered range first..count.
    void InsertOrdered(int first, std::string_view sortForm);

    platform::heap::Block block_;
    int capacity_ = 0;
    int count_ = 0;
    int dirCount_ = 0;
};

}  // namespace filesel
