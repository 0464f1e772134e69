// A string of at most N code page 437 characters, as the old machine's
// length-prefixed strings were: assigning a longer text cuts it at N, so
// the limits the design gives (79, 20, 255 characters) hold everywhere
// without checks at each site.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

template <size_t N>
class ShortString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

public:
    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose, like the old strings
    ShortString(const char* text) : ShortString(std::string_view(text)) {}
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}

    ShortString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    ShortString& operator=(const char* text) { return *this = std::string_view(text); }
    ShortString& operator=(const std::string& text) { return *this = std::string_view(text); }

    static constexpr size_t capacity() { return N; }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::string_view view() const { return std::string_view(chars_.data(), length_); }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT

    char operator[](size_t i) const { return chars_[i]; }

    // Appends as much of the text as fits.
    ShortString& operator+=(std::string_view text) {
        const size_t take = std::min(text.size(), N - length_);
        std::copy_n(text.data(), take, chars_.data() + length_);
        length_ += take;
        return *this;
    }

    friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

private:
    void assign(std::string_view text) {
        length_ = std::min(text.size(), N);
        std::copy_n(text.data(), length_, chars_.data());
    }

    std::array<char, N> chars_{};
    size_t length_ = 0;
};

using String79 = ShortString<79>;
using String255 = ShortString<255>;

}  // namespace platform
