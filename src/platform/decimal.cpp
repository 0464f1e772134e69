// Decimal numbers through strtod, checked to the strict form first.
#include "platform/decimal.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

// Only digits, points, exponent letters and signs get through the loop, so the blanks, "0x1F",
// "inf" and "nan" that strtod itself would take are refused first.
std::optional<double> ParseDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
            return std::nullopt;
        }
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // strtod stops at the first misfit, so "1.5-2" ends early.
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
