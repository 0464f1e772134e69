// Formatting and reading of field values.
#include "masks/mask_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/decimal.h"

namespace masks {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of digits before the point: 1 below 1, else that of the integer
// part. ln|x| / ln 10 alone gives 2.99... for 1000 in doubles and so one
// digit too few; the count is corrected against powers of ten so that a
// fixed-notation text never outgrows its field.
int IntegerDigits(double a) {
    if (a < 1.0) {
        return 1;
    }
    int digits = int(std::log(a) / std::log(10.0)) + 1;
    while (digits < 309 && std::pow(10.0, digits) <= a) {
        ++digits;
    }
    while (digits > 1 && std::pow(10.0, digits - 1) > a) {
        --digits;
    }
    return digits;
}

// x with 15 significant digits in 23 characters, the width of the fields'
// E-format: blank or minus, digit, point, 14 digits, "E", exponent sign,
// 4 digits.
std::string Scientific23(double x) {
    char mantissa[32];
    std::snprintf(mantissa, sizeof mantissa, "%.14E", std::fabs(x));
    std::string text = mantissa;
    const size_t e = text.find('E');
    const int exponent = std::stoi(text.substr(e + 1));
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(x < 0 ? "-" : " ") + text.substr(0, e) + tail;
}

}  // namespace

std::string RightAligned(std::string_view text, int width) {
    std::string result;
    if (int(text.size()) < width) {
        result.assign(size_t(width) - text.size(), ' ');
    }
    result += text;
    return result;
}

std::string FormatReal(double x, int w, int d) {
    if (!std::isfinite(x)) {
        // A degenerate pendulum can leave such a value; show it plainly.
        const char* text = std::isnan(x) ? "NaN" : (x < 0 ? "-Inf" : "Inf");
        return RightAligned(text, w).substr(0, size_t(std::max(w, 0)));
    }
    int intRoom = w - d - 1;
    int room = w - 1;
    if (x < 0) {
        --intRoom;
        --room;
    }
    const int digits = IntegerDigits(std::fabs(x));
    if (digits > room) {
        d = 0;
    } else if (digits > intRoom) {
        d = room - digits;
    }
    if (d > 0) {
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "%*.*f", w, d, x);
        return fixed;
    }
    std::string text = Scientific23(x);
    size_t e = text.find('E');
    // Exponent: drop its leading zeros (keeping one digit) and a plus sign.
    size_t first = e + 2;
    while (first + 1 < text.size() && text[first] == '0') {
        text.erase(first, 1);
    }
    if (text[e + 1] == '+') {
        text.erase(e + 1, 1);
    }
    if (text[0] == ' ') {
        text.erase(0, 1);
        --e;
    }
    if (int(text.size()) > w) {
        const size_t excess = std::min(text.size() - size_t(std::max(w, 0)), e);
        text.erase(e - excess, excess);
    }
    return text.substr(0, size_t(std::max(w, 0)));
}

std::string FormatDate(int day, int month, int year) {
    return RightAligned(std::to_string(day), 2) + "." + RightAligned(std::to_string(month), 2) + "." +
           RightAligned(std::to_string(year), 2);
}

int NextNumber(std::string_view text, int& position) {
    const int length = int(text.size());
    if (position < 1) {
        position = 1;
    }
    if (position > length) {
        return 0;
    }
    while (position < length && !IsDigit(text[size_t(position - 1)])) {
        ++position;
    }
    int value = 0;
    for (int n = 0; n < 4 && position <= length && IsDigit(text[size_t(position - 1)]); ++n) {
        value = value * 10 + (text[size_t(position - 1)] - '0');
        ++position;
    }
    return value;
}

std::optional<int16_t> ParseInteger16(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    int16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // Only the plain decimal form: sign, digits, point, digits, exponent.
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i, ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i, ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    const std::optional<double> value = platform::ParseDecimal(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace masks
