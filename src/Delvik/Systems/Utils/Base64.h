#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Delvik::Systems::Utils {

std::string ToBase64(std::span<const std::uint8_t> bytes);

// Throws std::invalid_argument on anything but canonical padded Base64: a length that is not a
// multiple of four, a character outside the alphabet, or padding anywhere but the last one or two places.
std::vector<std::uint8_t> FromBase64(std::string_view text);

}  // namespace Delvik::Systems::Utils
