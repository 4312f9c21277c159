/*
 * Turns the bytes of a text file into UTF-8 and cuts text into lines. DecodeTextFile asks
 * DetectTextEncoding for the encoding, drops a byte-order mark and passes the rest to the matching
 * decoder. Bytes that stand for no character become U+FFFD, so decoding does not fail.
 */
#include "TextCodec.h"

#include <array>

#include "Utf8.h"

namespace {

// Windows-1251, bytes 0x80 to 0xBF; 0x98 has no character. 0xC0 to 0xFF are А to я in order.
constexpr std::array<char16_t, 64> kWindows1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // ђ ‘ ’ “ ” • – —
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // (none) ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // nbsp Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // Ё © Є « ¬ shy ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // ё № є » ј Ѕ ѕ ї
};

constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t length = ReadUtf8Sequence(bytes).Length;
        // Length 0 marks a malformed sequence. Empty and pure ASCII input pass as valid.
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string SanitizeUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = ReadUtf8Sequence(bytes).Length;
        if (length == 0) {
            AppendUtf8(text, kReplacementCharacter);
            // Skipping a single byte lets reading resume at the next good sequence: "a", 0xFF, "b"
            // keeps both letters around one replacement character.
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string DecodeWindows1251(std::string_view bytes)
{
    std::string text;
    // Cyrillic letters take two bytes in UTF-8; the few signs that take three, such as the euro,
    // merely make the string grow.
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else if (byte < 0xC0)
            AppendUtf8(text, kWindows1251High[byte - 0x80]);
        else
            AppendUtf8(text, char32_t(0x0410 + (byte - 0xC0)));
    }
    return text;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return char32_t(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text;
    std::size_t i = 0;
    // The bound guarantees both bytes of a unit, which unitAt does not check itself.
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // A pair needs four bytes, hence i + 3. A high surrogate without its partner is passed on
        // alone, and the unit after it is then read in its own right.
        if (high && i + 3 < bytes.size()) {
            const char32_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
                // which is U+1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // Together with the loop's own step this moves past all four bytes of the pair.
                i += 2;
                continue;
            }
        }
        AppendUtf8(text, unit);  // a lone surrogate turns into U+FFFD there
    }
    // An odd byte left at the end is half a unit and becomes one replacement character.
    if (i < bytes.size())
        AppendUtf8(text, kReplacementCharacter);
    return text;
}

TTextEncoding DetectTextEncoding(std::string_view bytes)
{
    // Marks are tested before the content, because 0xFF and 0xFE never occur in valid UTF-8 and a
    // UTF-16 file would otherwise be taken for Windows-1251.
    if (bytes.starts_with(kUtf8ByteOrderMark))
        return TTextEncoding::teUtf8;
    if (bytes.starts_with(kUtf16LEMark))
        return TTextEncoding::teUtf16LE;
    if (bytes.starts_with(kUtf16BEMark))
        return TTextEncoding::teUtf16BE;
    // Windows-1251 comes last since its decoder accepts any bytes; validity can only rule UTF-8 in
    // or out.
    return IsValidUtf8(bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1251;
}

std::string DecodeTextFile(std::string_view bytes)
{
    switch (DetectTextEncoding(bytes)) {
    case TTextEncoding::teUtf16LE:
        return DecodeUtf16(bytes.substr(kUtf16LEMark.size()), false);
    case TTextEncoding::teUtf16BE:
        return DecodeUtf16(bytes.substr(kUtf16BEMark.size()), true);
    case TTextEncoding::teWindows1251:
        return DecodeWindows1251(bytes);
    case TTextEncoding::teUtf8:
        break;
    }
    // The UTF-8 result covers files with and without a mark, so it is tested again here.
    if (bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    // A mark settles the encoding without a check of what follows, so malformed sequences can
    // still turn up here.
    return SanitizeUtf8(bytes);
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line break at the very end adds no empty line, but empty lines in between are kept:
    // "a\r\n\r\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break; without the extra step its LF would produce an empty line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}
