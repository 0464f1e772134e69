// Reading and ordering a directory into the file selectors' entry table.
#include "filesel/entry_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos/find.h"

namespace filesel {

namespace dos = platform::dos;
namespace heap = platform::heap;

// Lists one directory into a heap block of fixed cells, in order. Reserve sizes and takes the
// block; Read then fills it in two passes, subdirectories first and files behind them. During a
// pass InsertOrdered keeps the names in their padded sort form, and only after the pass are they
// rewritten in display form, because the binary search relies on the padding.
std::string SortForm(std::string_view name) {
    if (name == "..") {
        return std::string(name);
    }
    const size_t dot = name.find('.');
    std::string base(name.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string(".") : std::string(name.substr(dot));
    // A blank sorts below the other printable characters, so "A.PAR" comes before "A-1.PAR";
    // unpadded, '-' would sort before '.' and reverse them.
    base.resize(std::max<size_t>(base.size(), 8), ' ');
    ext.resize(std::max<size_t>(ext.size(), 4), ' ');
    return base + ext;
}

std::string DisplayForm(std::string_view sortForm) {
    if (sortForm == "..") {
        return std::string(sortForm);
    }
    std::string out;
    for (char c : sortForm) {
        if (c != ' ') {
            out += c;
        }
    }
    // "FOO     .   " has become "FOO." here and ends as "FOO".
    if (!out.empty() && out.back() == '.') {
        out.pop_back();
    }
    return out;
}

std::optional<EntryTable> EntryTable::Reserve() {
    const int capacity = int(std::min<size_t>(heap::MaxAvail() / kEntryBytes, kMaxEntries));
    if (capacity < 1) {
        return std::nullopt;
    }
    auto block = heap::Block::Take(size_t(capacity) * kEntryBytes);
    if (!block) {
        return std::nullopt;
    }
    return EntryTable(std::move(*block));
}

// capacity_ is computed from block_, which works because block_ is declared before it.
EntryTable::EntryTable(heap::Block block) : block_(std::move(block)), capacity_(int(block_.size() / kEntryBytes)) {
    std::memset(block_.data(), 0, block_.size());  // every entry empty
}

std::string_view EntryTable::Name(int entry) const {
    if (entry < 1 || entry > count_) {
        return {};
    }
    const uint8_t* cell = block_.data() + size_t(entry - 1) * kEntryBytes;
    return std::string_view(reinterpret_cast<const char*>(cell + 1), cell[0]);
}

void EntryTable::Set(int entry, std::string_view name) {
    uint8_t* cell = block_.data() + size_t(entry - 1) * kEntryBytes;
    // A directory name of 8 + 1 + 3 characters and its "\" just fill the 13 characters.
    const size_t length = std::min<size_t>(name.size(), kEntryChars);
    cell[0] = uint8_t(length);
    std::memcpy(cell + 1, name.data(), length);
}

void EntryTable::InsertOrdered(int first, std::string_view sortForm) {
    int lo = first;  // ".." always comes first
    if (sortForm != "..") {
        // ".." is kept out of the search: names starting with '-' or '#' sort below it, which
        // would break the order the search needs.
        if (lo <= count_ && Name(lo) == "..") {
            ++lo;
        }
        // With A, C, E in entries 1 to 3, inserting D tries 2, then 3, and ends with lo = 3. Equal
        // names go behind those already there.
        int hi = count_ + 1;  // binary search for the first entry above the name
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (Name(mid).compare(sortForm) <= 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
    }
    uint8_t* base = block_.data();
    // Moves entries lo..count up by one cell, which needs count_ < capacity_; both loops in Read
    // check that before inserting.
    std::memmove(base + size_t(lo) * kEntryBytes, base + size_t(lo - 1) * kEntryBytes,
                 size_t(count_ - lo + 1) * kEntryBytes);
    ++count_;
    Set(lo, sortForm);
}

void EntryTable::Read(std::string_view dir, std::string_view pattern) {
    std::memset(block_.data(), 0, block_.size());
    count_ = 0;
    dirCount_ = 0;

    const std::string base(dir);
    dos::SearchRec rec;
    for (int found = dos::FindFirst(base + "*.*", dos::kDirectory, rec); found == 0 && count_ < capacity_;
         found = dos::FindNext(rec)) {
        // The directory attribute adds directories to the ordinary files found, so the files are
        // filtered out here.
        if ((rec.attr & dos::kDirectory) != 0 && rec.name != ".") {
            InsertOrdered(1, SortForm(rec.name));
        }
    }
    for (int entry = 1; entry <= count_; ++entry) {
        Set(entry, DisplayForm(Name(entry)) + "\\");
    }
    dirCount_ = count_;

    // An empty pattern lists every file rather than none.
    const std::string filePattern = pattern.empty() ? std::string("*.*") : std::string(pattern);
    for (int found = dos::FindFirst(base + filePattern, 0, rec); found == 0 && count_ < capacity_;
         found = dos::FindNext(rec)) {
        if ((rec.attr & dos::kDirectory) == 0) {
            InsertOrdered(dirCount_ + 1, SortForm(rec.name));
        }
    }
    for (int entry = dirCount_ + 1; entry <= count_; ++entry) {
        Set(entry, DisplayForm(Name(entry)));
    }
}

}  // namespace filesel
