// The integer values of the settings file, read the way the program has
// always read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovaki {

// "0x" or "0X" before a longer text counts as "$" (hexadecimal). Leading
// spaces (code 32 only) are skipped; then either "$" and hexadecimal digits
// up to FFFFFFFF, taken as a 32-bit two's-complement number, or an optional
// sign and decimal digits within the 32-bit range, and nothing after them.
// Anything else gives no value.
std::optional<std::int32_t> ParseProfileInt(std::string_view text);

inline std::int32_t ProfileIntOr(std::string_view text, std::int32_t fallback) {
    return ParseProfileInt(text).value_or(fallback);
}

}  // namespace tovaki
