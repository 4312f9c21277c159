/*
 * Turns the value of one TIFF tag into text for display. BuildDisplayTexts fills the plain text
 * and, for some values, a decoded one: values held in the entry are formatted directly, the others
 * are read from the file at the entry's offset through FormatStoredValues, which checks their
 * range first. ApplyTagDecoder has to run after it, because it may replace the decoded text with
 * an explanation in words and copies the plain text when the decoded one is still empty. Long
 * lists and texts are cut by the limits below.
 */
#include "TIFFDisplayText.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "TIFFNumbers.h"
#include "TIFFTagUtils.h"
#include "Utf8.h"

namespace {

// A count above this gets a message in place of its values, before the file range is looked at.
constexpr std::uint32_t kMaxFormattedValues = 1000000;
constexpr std::uint32_t kMaxListedBytes = 30;
constexpr std::uint32_t kMaxListedNumbers = 20;
constexpr std::uint32_t kMaxListedRationals = 10;
constexpr std::uint32_t kMaxShownCharacters = 200;
// Counted in bytes, while FormatXmp counts the limit above in characters. At four bytes for the
// longest UTF-8 character, 1000 bytes hold about 250, so a cut packet still reaches 200 characters
// and gets its arrow.
constexpr std::uint32_t kMaxDecodedTextBytes = 1000;

std::string HexOffset(std::uint32_t value) { return FormatText("0x%08X", value); }

// "a, b, c" of the first `limit` values, with `ellipsis` when more exist.
template <typename FormatOne>
std::string JoinValues(std::uint32_t count, std::uint32_t limit, const char* separator, const char* ellipsis,
                       FormatOne formatOne)
{
    std::string text;
    // A count equal to the limit is shown whole, without the ellipsis.
    const std::uint32_t shown = count < limit ? count : limit;
    for (std::uint32_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += separator;
        text += formatOne(i);
    }
    if (count > limit)
        text += ellipsis;
    return text;
}

std::string Bracketed(const std::string& inner)
{
    std::string text = "[";
    text += inner;
    text += ']';
    return text;
}

// Blanks, NULs and control characters at the end of the field are padding.
std::string InlineAsciiBytes(const TTIFFTagValue& v)
{
    // All four bytes of the field are taken whatever the count says, and the trim removes the
    // rest: 'N', 0, 0, 0 gives "N". A NUL between other characters stays.
    std::string chars;
    for (int i = 0; i < 4; ++i)
        chars += char(v.AsBytes(i));
    // The cast matters where char is signed: a byte of 128 or more would compare as negative and
    // be trimmed as padding.
    while (!chars.empty() && std::uint8_t(chars.back()) <= 32)
        chars.pop_back();
    return chars;
}

std::string_view StoredAsciiBytes(const std::uint8_t* bytes, std::uint32_t count)
{
    // The result is a view into the caller's bytes and lives no longer than they do. Without a
    // NUL, find gives npos and substr keeps the whole window.
    const std::uint32_t length = count < kMaxDecodedTextBytes ? count : kMaxDecodedTextBytes;
    const std::string_view chars(reinterpret_cast<const char*>(bytes), length);
    return chars.substr(0, chars.find('\0'));
}

// Valid UTF-8 up to a character that the read window may have cut in two.
bool IsUtf8Text(std::string_view bytes, bool windowCut, std::size_t& soundLength)
{
    std::size_t position = 0;
    while (position < bytes.size()) {
        const TUtf8Sequence sequence = ReadUtf8Sequence(bytes.substr(position));
        if (sequence.Length == 0) {
            soundLength = position;
            // An incomplete last character is forgiven only when the window cut it. soundLength
            // then ends before it, so the caller can drop the fragment.
            return sequence.Truncated && windowCut;
        }
        position += sequence.Length;
    }
    soundLength = position;
    return true;
}

// Text written as UTF-8 shows as such; any other bytes as the characters
// of their codes, as older programs meant them.
std::string AsciiText(std::string_view bytes, bool windowCut)
{
    // The choice is made for the text as a whole: one byte that breaks UTF-8 sends all of it
    // through Latin-1. C3 A9 shows as é, and so does a lone E9.
    std::size_t soundLength = 0;
    if (IsUtf8Text(bytes, windowCut, soundLength))
        return std::string(bytes.substr(0, soundLength));
    return Latin1ToUtf8(bytes);
}

std::string FormatInlineValue(const TTIFFTag& tag)
{
    const TTIFFTagValue& v = tag.Value;
    // The limits 4 and 2 are how many bytes or words the four-byte field holds, so the ellipsis is
    // empty.
    switch (tag.DataType) {
    case kTypeByte:
    case kTypeUndefined:
        return JoinValues(tag.Count, 4, ", ", "", [&](std::uint32_t i) { return std::to_string(v.AsBytes(int(i))); });
    case kTypeAscii:
        return AsciiText(InlineAsciiBytes(v), false);
    case kTypeShort:
        return JoinValues(tag.Count, 2, ", ", "", [&](std::uint32_t i) { return std::to_string(v.AsWords(int(i))); });
    case kTypeFloat:
        return FormatFloat(std::bit_cast<float>(v.AsDWORD));
    default:
        return std::to_string(v.AsDWORD);
    }
}

std::string FormatByteDump(const std::uint8_t* bytes, std::uint32_t count)
{
    const std::string numbers = Bracketed(
        JoinValues(count, kMaxListedBytes, ", ", ", ...", [&](std::uint32_t i) { return std::to_string(bytes[i]); }));
    // The two lines of the dump have separate limits: 100 bytes give a list cut after 30 numbers,
    // but all 100 characters below it.
    const std::uint32_t printable = count < kMaxShownCharacters ? count : kMaxShownCharacters;
    return numbers + "\r\n" + BytesToPrintable(bytes, printable) + (count > kMaxShownCharacters ? " →" : "");
}

// The XMP packet's first characters; the read window may cut the last
// character in two, which is not a fault of the packet.
std::string FormatXmp(const std::uint8_t* bytes, std::uint32_t count)
{
    const bool windowCut = count > kMaxDecodedTextBytes;
    const std::size_t length = windowCut ? kMaxDecodedTextBytes : count;
    std::size_t position = 0, characters = 0, shownEnd = 0;
    while (position < length) {
        const TUtf8Sequence sequence =
            ReadUtf8Sequence({reinterpret_cast<const char*>(bytes) + position, length - position});
        if (sequence.Length == 0) {
            if (sequence.Truncated && windowCut)
                break;
            return "[некорректный UTF-8]";
        }
        position += sequence.Length;
        // Only the first 200 characters move shownEnd, so the cut falls between whole characters.
        // The loop still runs to the end of the window, so a bad byte after the shown part also
        // gives the error text.
        if (++characters <= kMaxShownCharacters)
            shownEnd = position;
    }
    std::string text(reinterpret_cast<const char*>(bytes), shownEnd);
    if (characters > kMaxShownCharacters)
        text += " →";
    return text;
}

std::string FormatAscii(const std::uint8_t* bytes, std::uint32_t count)
{
    const std::string_view chars = StoredAsciiBytes(bytes, count);
    // When a NUL ended the text before the window did, an incomplete last character is a real
    // fault, and the text is then read as Latin-1.
    return AsciiText(chars, count > kMaxDecodedTextBytes && chars.size() == kMaxDecodedTextBytes);
}

std::string FormatRationals(const TByteReader& file, std::uint32_t offset, std::uint32_t count, bool isSigned)
{
    auto pair = [&](std::uint32_t i) {
        // The sum is made in 64 bits, since an offset near 4 GiB would wrap in 32.
        const std::uint64_t at = std::uint64_t(offset) + 8 * std::uint64_t(i);
        const std::uint32_t numerator = file.Cardinal(at), denominator = file.Cardinal(at + 4);
        if (isSigned)
            return FormatText("%d/%d", std::int32_t(numerator), std::int32_t(denominator));
        return FormatText("%u/%u", numerator, denominator);
    };
    // A single fraction goes without brackets, because SimplifyRational parses this text and would
    // return "[72/1]" unchanged.
    if (count == 1)
        return pair(0);
    return Bracketed(JoinValues(count, kMaxListedRationals, "; ", "; ...", pair));
}

template <typename ReadOne>
std::string FormatNumberList(std::uint32_t count, ReadOne readOne)
{
    return Bracketed(JoinValues(count, kMaxListedNumbers, ", ", ", ...",
                                [&](std::uint32_t i) { return std::to_string(readOne(i)); }));
}

void FormatOutOfLineValue(TTIFFTag& tag, const TByteReader& file)
{
    const std::uint32_t offset = tag.Value.AsDWORD;
    // Fractions show as stored in the plain text and reduced in the decoded one, as "72/1" and
    // "72". Other types show the offset as plain text and the values as decoded.
    if (tag.DataType == kTypeRational || tag.DataType == kTypeSRational) {
        tag.DisplayValue = FormatStoredValues(file, offset, tag.Count, tag.DataType, tag.TagID);
        tag.DisplayValueDecoded = SimplifyRational(tag.DisplayValue, tag.DataType == kTypeSRational);
        return;
    }
    tag.DisplayValue = HexOffset(offset);
    tag.DisplayValueDecoded = FormatStoredValues(file, offset, tag.Count, tag.DataType, tag.TagID);
}

// The one value of an inline entry read as its type: a single SHORT is its
// two bytes, whatever the field holds behind them.
std::uint32_t SingleValue(const TTIFFTag& tag)
{
    switch (tag.DataType) {
    case kTypeByte:
    case kTypeSByte:
    case kTypeUndefined:
        return tag.Value.AsBytes(0);
    case kTypeShort:
    case kTypeSShort:
        return tag.Value.AsWords(0);
    default:
        return tag.Value.AsDWORD;
    }
}

// A signed 32-bit term, or an unsigned one when negatives are not allowed.
bool ParseTerm(const std::string& text, bool allowNegative, std::int64_t& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t i = (negative || (!text.empty() && text[0] == '+')) ? 1 : 0;
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checked after each digit, so the magnitude is at most 4294967295 before the next
        // multiplication and cannot overflow 64 bits.
        if (magnitude > UINT32_MAX)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    // The signed range is uneven: -2147483648 passes and 2147483648 does not. On a false return
    // the caller must not use value.
    if (allowNegative)
        return value >= INT32_MIN && value <= INT32_MAX;
    return value >= 0;
}

std::int64_t GreatestCommonDivisor(std::int64_t a, std::int64_t b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    // Euclid's algorithm: 300 and 72 leave 12, then 72 and 12 leave 0, so the result is 12. It is
    // 0 only when both terms are 0.
    while (b != 0) {
        const std::int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

}  // namespace

std::string FormatText(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return {};
    // A length of 256 already needs the second pass, since the terminator takes one byte of the
    // buffer.
    if (std::size_t(length) < sizeof buffer)
        return std::string(buffer, std::size_t(length));
    std::string text(std::size_t(length), '\0');
    // The first vsnprintf used up the argument list, so it is started again. The extra byte in the
    // size is the terminator that std::string keeps behind its characters.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

void BuildDisplayTexts(TTIFFTag& tag, const TByteReader& file)
{
    // The decoded text is left alone here, and ApplyTagDecoder skips these tags too.
    if (IsDirectoryPointerTag(tag.TagID)) {
        tag.DisplayValue = HexOffset(tag.Value.AsDWORD);
        return;
    }
    if (tag.IsInline) {
        tag.DisplayValue = FormatInlineValue(tag);
        // Several undefined bytes are often text ("0230"): shown like stored ones.
        if (tag.DataType == kTypeUndefined && tag.Count >= 2) {
            std::uint8_t bytes[4];
            for (int i = 0; i < 4; ++i)
                bytes[i] = tag.Value.AsBytes(i);
            // The dump reads Count bytes from the four-byte array, so an inline tag must not have
            // a larger count.
            tag.DisplayValueDecoded = FormatByteDump(bytes, tag.Count);
        }
        return;
    }
    // A failed read costs only this tag its text, while running out of memory is passed on to the
    // caller.
    try {
        FormatOutOfLineValue(tag, file);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        tag.DisplayValue = "[ошибка при чтении]";
    }
}

void ApplyTagDecoder(TTIFFTag& tag, TDirectoryKind directory)
{
    if (IsDirectoryPointerTag(tag.TagID))
        return;
    // Only a lone whole number in the entry itself can be a code with a meaning in words.
    const bool singleCode = tag.Count == 1 && tag.IsInline && tag.DataType != kTypeAscii &&
                            tag.DataType != kTypeRational && tag.DataType != kTypeSRational &&
                            tag.DataType != kTypeFloat && tag.DataType != kTypeDouble;
    if (singleCode) {
        try {
            const TTiffTagInfo info = GetTagInfo(tag.TagID, directory);
            if (info.DecodeValue) {
                std::string words = info.DecodeValue(SingleValue(tag));
                if (!words.empty())
                    tag.DisplayValueDecoded = std::move(words);
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            // An explanation is optional; the plain value still shows.
        }
    }
    if (tag.DisplayValueDecoded.empty())
        tag.DisplayValueDecoded = tag.DisplayValue;
}

std::string FormatStoredValues(const TByteReader& file, std::uint32_t offset, std::uint32_t count,
                               std::uint8_t dataType, std::uint16_t tagId)
{
    if (count > kMaxFormattedValues)
        return FormatText("[%u элементов — слишком много для отображения]", count);
    const std::uint64_t byteLength = std::uint64_t(count) * GetDataTypeSize(dataType);
    // This must come before Bytes and the readers below, which all rely on the range being inside
    // the file.
    if (!file.Contains(offset, byteLength))
        return "[выход за диапазон]";
    const std::uint8_t* bytes = file.Bytes(offset, byteLength);
    switch (dataType) {
    case kTypeByte:
    case kTypeUndefined:
        return tagId == kTagXMLPacket ? FormatXmp(bytes, count) : FormatByteDump(bytes, count);
    case kTypeAscii:
        return FormatAscii(bytes, count);
    case kTypeShort:
        return FormatNumberList(count, [&](std::uint32_t i) { return file.Word(offset + 2 * std::uint64_t(i)); });
    case kTypeLong:
        return FormatNumberList(count, [&](std::uint32_t i) { return file.Cardinal(offset + 4 * std::uint64_t(i)); });
    case kTypeSByte:
        // The cast restores the sign: a stored byte 255 is listed as -1. The two signed cases
        // below do the same for 16 and 32 bits.
        return FormatNumberList(count, [&](std::uint32_t i) { return std::int8_t(bytes[i]); });
    case kTypeSShort:
        return FormatNumberList(
            count, [&](std::uint32_t i) { return std::int16_t(file.Word(offset + 2 * std::uint64_t(i))); });
    case kTypeSLong:
        return FormatNumberList(
            count, [&](std::uint32_t i) { return std::int32_t(file.Cardinal(offset + 4 * std::uint64_t(i))); });
    case kTypeRational:
    case kTypeSRational:
        return FormatRationals(file, offset, count, dataType == kTypeSRational);
    case kTypeFloat:
        return "[массив значений с плавающей точкой]";
    case kTypeDouble:
        return count == 1 ? FormatFloat(std::bit_cast<double>(file.Quad(offset))) : "[массив значений]";
    default:
        return "[неподдерживаемый тип]";
    }
}

std::string SimplifyRational(const std::string& text, bool allowNegative)
{
    const std::size_t slash = text.find('/');
    // Exactly one slash is required, so lists of fractions and error messages come back unchanged.
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return text;
    std::int64_t numerator, denominator;
    if (!ParseTerm(text.substr(0, slash), allowNegative, numerator) ||
        !ParseTerm(text.substr(slash + 1), allowNegative, denominator))
        return text;
    // Tested before the zero numerator, so "0/0" stays "0/0", and before any division.
    if (denominator == 0)
        return FormatText("%lld/0", static_cast<long long>(numerator));
    if (numerator == 0)
        return "0";
    // 64-bit terms: turning the signs of -2^31 and unsigned terms stay exact.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Both terms are nonzero here, so the divisor is at least 1. "6/-4" has become -6 and 4, the
    // divisor is 2, and the result is "-3/2".
    const std::int64_t divisor = GreatestCommonDivisor(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (denominator == 1)
        return std::to_string(numerator);
    return FormatText("%lld/%lld", static_cast<long long>(numerator), static_cast<long long>(denominator));
}

std::string BytesToPrintable(const std::uint8_t* bytes, std::size_t length)
{
    // One character for each byte, so positions in the text match positions in the data.
    std::string text(length, '.');
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] >= 32 && bytes[i] <= 126)
            text[i] = char(bytes[i]);
    return text;
}

std::string FormatFloat(double value)
{
    // to_chars ignores the C locale, so the separator below is the only one.
    char buffer[64];
    // Fifteen digits hide the rounding noise of a double: 0.1 + 0.2 shows as 0.3. A float widened
    // to double still shows its own error, so 0.1f gives 0.100000001490116.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    // to_chars writes no terminator, so the end comes from result.ptr.
    const std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    return text.substr(0, point) + GetRegionalSettings().DecimalSeparator + text.substr(point + 1);
}

std::string AsciiEntryCharacters(const TTIFFTag& tag)
{
    // Unlike AsciiText, this never tries UTF-8: each byte becomes one character, so C3 A9 gives
    // two characters here and not é.
    if (tag.IsInline)
        return Latin1ToUtf8(InlineAsciiBytes(tag.Value));
    return Latin1ToUtf8(StoredAsciiBytes(tag.RawData.data(), std::uint32_t(tag.RawData.size())));
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    // Latin-1 codes equal the first 256 Unicode code points, so the byte is the code point: E9
    // becomes C3 A9. The cast keeps bytes from 128 up from turning negative.
    for (const char c : bytes)
        AppendUtf8(text, std::uint8_t(c));
    return text;
}
