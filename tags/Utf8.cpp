/*
 * Converts between UTF-8 bytes and code points, one sequence at a time. The reader takes the
 * length and the top bits from the lead byte, folds in six bits per continuation byte and
 * range-checks the result at the end. The writer replaces what the reader would refuse, so what it
 * appends reads back as well-formed. Neither keeps state between calls.
 */
#include "Utf8.h"

#include <cstdint>

TUtf8Sequence ReadUtf8Sequence(std::string_view bytes)
{
    TUtf8Sequence sequence;
    if (bytes.empty())
        return sequence;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return {1, lead, false};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // C0 and C1 could only start overlong forms, F5 and above only code points past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07;
    } else {
        return sequence;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            // Length stays 0 here as well, so Truncated alone tells a cut sequence from a
            // malformed one.
            sequence.Truncated = true;
            return sequence;
        }
        if ((byte(i) & 0xC0) != 0x80)
            return sequence;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. E0 80 80 passes the lead test but yields 0, below 0x800, and is refused
    // as overlong; F4 90 80 80 yields 0x110000 and fails the last test.
    static constexpr char32_t kSmallestOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < kSmallestOfLength[length] || surrogate || codePoint > 0x10FFFF)
        return sequence;
    return {length, codePoint, false};
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch and comes out as
    // EF BF BD.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}
