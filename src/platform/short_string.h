// A string of at most N code page 437 characters, like a length-prefixed
// string: assigning a longer text cuts it at N, so the program's limits
// (79, 20, 255 characters) hold everywhere without checks at each site.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A reference to a short string of any capacity, for code that works on
// strings of different limits (the fields a mask is bound to).
class ShortStringRef {
public:
    ShortStringRef(uint8_t& length, char* chars, size_t capacity)
        : length_(&length), chars_(chars), capacity_(capacity) {}

    std::string_view view() const { return {chars_, *length_}; }
    size_t capacity() const { return capacity_; }
    // Keeps the first capacity() characters of text.
    void assign(std::string_view text) {
        const size_t n = std::min(text.size(), capacity_);
        std::copy_n(text.data(), n, chars_);
        *length_ = uint8_t(n);
    }

private:
    uint8_t* length_;
    char* chars_;
    size_t capacity_;
};

template <size_t N>
class ShortString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

public:
    static constexpr size_t kCapacity = N;

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }    // NOLINT: implicit, as a string literal assigns
    ShortString(const char* text) { assign(text); }         // NOLINT
    ShortString(const std::string& text) { assign(text); }  // NOLINT

    ShortString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    ShortString& operator=(const char* text) { return *this = std::string_view(text); }
    ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }

    void assign(std::string_view text) {
        length_ = uint8_t(std::min(text.size(), N));
        std::copy_n(text.data(), length_, chars_.data());
    }

    // Appends as much of the text as fits.
    ShortString& operator+=(std::string_view text) {
        const size_t take = std::min(text.size(), N - length_);
        std::copy_n(text.data(), take, chars_.data() + length_);
        length_ = uint8_t(length_ + take);
        return *this;
    }

    static constexpr size_t capacity() { return N; }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::string_view view() const { return {chars_.data(), length_}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT
    char operator[](size_t i) const { return chars_[i]; }

    ShortStringRef ref() { return ShortStringRef(length_, chars_.data(), N); }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ShortString& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const ShortString& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }

private:
    uint8_t length_ = 0;
    std::array<char, N> chars_{};
};

using String79 = ShortString<79>;
using String255 = ShortString<255>;

}  // namespace platform
