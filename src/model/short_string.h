// A string of at most Capacity characters, for the program's own string
// variables (79 characters unless a record says otherwise). An assignment
// that is too long is cut at the capacity, as the old machine's
// length-prefixed strings did. The characters are code page 437 bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace model {

template <std::size_t Capacity>
class ShortString {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr ShortString() = default;
    constexpr ShortString(std::string_view text) { Assign(text); }
    constexpr ShortString(const char* text) { Assign(text); }
    ShortString(const std::string& text) { Assign(text); }

    constexpr ShortString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    constexpr ShortString& operator=(const char* text) { return *this = std::string_view(text); }
    ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }

    constexpr std::string_view view() const { return {chars.data(), length}; }
    constexpr operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    constexpr std::size_t size() const { return length; }
    constexpr bool empty() const { return length == 0; }

    friend constexpr bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

private:
    constexpr void Assign(std::string_view text) {
        length = std::min(text.size(), Capacity);
        std::copy_n(text.data(), length, chars.data());
    }

    std::array<char, Capacity> chars{};
    std::size_t length = 0;
};

}  // namespace model
