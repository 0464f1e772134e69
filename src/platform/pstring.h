// The length-prefixed string of the old machine: at most N characters (N up
// to 255), cut on assignment, so a limit of the design (79, 20, 255
// characters) is kept by the type and not at every call site. The characters
// are code page 437 bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A reference to a string of any capacity, for code that works on strings of
// different limits (the fields a mask is bound to).
class PStringRef {
public:
    PStringRef(uint8_t& length, char* chars, size_t capacity) : length_(&length), chars_(chars), capacity_(capacity) {}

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
class PString {
    static_assert(N >= 1 && N <= 255, "a length-prefixed string holds 1 to 255 characters");

public:
    static constexpr size_t kCapacity = N;

    PString() = default;
    PString(std::string_view text) { assign(text); }  // NOLINT: implicit, as a string literal assigns
    PString(const char* text) { assign(text); }         // NOLINT
    PString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    PString& operator=(const char* text) {
        assign(text);
        return *this;
    }

    void assign(std::string_view text) {
        length_ = uint8_t(std::min(text.size(), N));
        std::copy_n(text.data(), length_, chars_.data());
    }

    std::string_view view() const { return {chars_.data(), length_}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT

    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    char operator[](size_t i) const { return chars_[i]; }

    PStringRef ref() { return PStringRef(length_, chars_.data(), N); }

    friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const PString& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }

private:
    uint8_t length_ = 0;
    std::array<char, N> chars_{};
};

}  // namespace platform
