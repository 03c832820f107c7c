/*
 * Turns bytes into padded Base64 text and back, one group of three bytes or four characters at a
 * time. Both directions pack a group into the low 24 bits of a 32-bit value, first byte highest.
 * Encoding indexes the alphabet directly; decoding uses a reverse table built from that same
 * alphabet at compile time, so the two cannot disagree.
 */
#include "Delvik/Systems/Utils/Base64.h"

#include <array>
#include <stdexcept>

namespace Delvik::Systems::Utils {

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // -1 marks a byte that is no digit. '=' keeps it too, so padding is refused wherever a digit
    // is expected.
    table.fill(-1);
    for (std::size_t i = 0; i < Alphabet.size(); ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto DecodeTable = MakeDecodeTable();

[[noreturn]] void Invalid() {
    throw std::invalid_argument("The input is not a valid Base-64 string.");
}

}  // namespace

std::string ToBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: a single 0xFF gives "/w==".
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += rest == 2 ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<std::uint8_t> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) Invalid();
    std::size_t padding = 0;
    // A non-empty text has at least four characters here, so size() - 2 stays in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            v <<= 6;
            // A padding place still shifts v, which keeps the bytes at the same bits as in a full
            // group.
            if (k >= digits) continue;
            const auto d = DecodeTable[static_cast<unsigned char>(text[i + k])];
            if (d < 0) Invalid();
            v |= static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (digits > 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (digits > 3) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace Delvik::Systems::Utils
