// Short names of host names that are not valid 8.3 names.
#include "platform/dos/short_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace platform::dos::detail {
namespace {

// Host folder -> host name -> the short name it was given in this run.
std::map<std::string, std::map<std::string, std::string>>& Assigned() {
    static std::map<std::string, std::map<std::string, std::string>> assigned;
    return assigned;
}

// The characters of a host name part as they may stand in a short name:
// letters upper case, blanks and points dropped, anything else one "_"
// (a UTF-8 sequence counts as one character).
std::string ShortChars(std::string_view part) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        if (c == ' ' || c == '.') {
            continue;
        }
        if (c >= 0x80) {
            while (i + 1 < part.size() && (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
            out += '_';
        } else if (IsDosNameChar(char(c))) {
            out += char(std::toupper(c));
        } else {
            out += '_';
        }
    }
    return out;
}

// "LONGNAME" and "TXT" of "longname.txt" (the last point, leading points
// not counting as one).
void SplitHostName(std::string_view name, std::string& base, std::string& ext) {
    size_t start = 0;
    while (start < name.size() && name[start] == '.') {
        ++start;
    }
    const std::string_view rest = name.substr(start);
    const size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) {
        base = ShortChars(rest);
        ext.clear();
    } else {
        base = ShortChars(rest.substr(0, dot));
        ext = ShortChars(rest.substr(dot + 1)).substr(0, 3);
    }
    if (base.empty()) {
        base.assign(1, '_');
    }
}

// The next number to try for each shortened base and extension. Names of
// one folder are numbered in sorted order and the used names only grow, so
// a number once taken for a base stays taken: the search goes on where it
// ended instead of starting at 1 again, which keeps the numbering the same
// and a folder of n long names at n log n.
using NextNumbers = std::map<std::pair<std::string, std::string>, int>;

std::string MakeShortName(std::string_view hostName, const std::set<std::string>& used, NextNumbers& next) {
    std::string base, ext;
    SplitHostName(hostName, base, ext);
    int& n = next[{base.substr(0, 6), ext}];
    for (n = std::max(n, 1);; ++n) {
        std::string tail(1, '~');
        tail += std::to_string(n);
        std::string name = base.substr(0, 8 - std::min<size_t>(tail.size(), 7));
        name += tail;
        if (!ext.empty()) {
            name += '.';
            name += ext;
        }
        if (!used.count(name)) {
            return name;
        }
    }
}

}  // namespace

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return out;
}

bool IsDosNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) {
        return false;
    }
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

bool IsValidShortName(std::string_view hostName) {
    const size_t dot = hostName.find('.');
    const std::string_view base = hostName.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : hostName.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) {
        return false;
    }
    if (dot != std::string_view::npos && ext.empty()) {
        return false;
    }
    return std::all_of(base.begin(), base.end(), IsDosNameChar) && std::all_of(ext.begin(), ext.end(), IsDosNameChar);
}

std::vector<std::string> DosNamesOf(const std::string& folderKey, const std::vector<std::string>& hostNames) {
    std::map<std::string, std::string>& assigned = Assigned()[folderKey];
    std::vector<size_t> order(hostNames.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

    std::vector<std::string> names(hostNames.size());
    std::set<std::string> used;
    // Short names already given to entries that are still there keep their
    // place, then valid names claim themselves (the first of a case-only
    // pair wins), then the rest are numbered in sorted order.
    for (size_t i : order) {
        auto it = assigned.find(hostNames[i]);
        if (it != assigned.end() && !used.count(it->second)) {
            names[i] = it->second;
            used.insert(it->second);
        }
    }
    for (size_t i : order) {
        if (names[i].empty() && IsValidShortName(hostNames[i])) {
            const std::string upper = UpperAscii(hostNames[i]);
            if (!used.count(upper)) {
                names[i] = upper;
                used.insert(upper);
            }
        }
    }
    NextNumbers next;
    for (size_t i : order) {
        if (names[i].empty()) {
            names[i] = MakeShortName(hostNames[i], used, next);
            used.insert(names[i]);
            assigned[hostNames[i]] = names[i];
        }
    }
    return names;
}

bool NormalizeComponent(std::string_view component, std::string& out) {
    out.clear();
    const size_t dot = component.find('.');
    const std::string_view base = component.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
    if (base.empty() || !std::all_of(base.begin(), base.end(), IsDosNameChar) ||
        !std::all_of(ext.begin(), ext.end(), IsDosNameChar)) {
        return false;
    }
    out.assign(base.substr(0, 8));
    if (!ext.empty()) {
        out += '.';
        out.append(ext.substr(0, 3));
    }
    return true;
}

void ForgetShortNames() { Assigned().clear(); }

}  // namespace platform::dos::detail
