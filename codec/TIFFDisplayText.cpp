#include "TIFFDisplayText.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "TIFFNumbers.h"
#include "TIFFTagUtils.h"
#include "Utf8.h"

namespace {

constexpr std::uint32_t kMaxFormattedValues = 1000000;
constexpr std::uint32_t kMaxListedBytes = 30;
constexpr std::uint32_t kMaxListedNumbers = 20;
constexpr std::uint32_t kMaxListedRationals = 10;
constexpr std::uint32_t kMaxShownCharacters = 200;
constexpr std::uint32_t kMaxDecodedTextBytes = 1000;

std::string HexOffset(std::uint32_t value) { return FormatText("0x%08X", value); }

// "a, b, c" of the first `limit` values, with `ellipsis` when more exist.
template <typename FormatOne>
std::string JoinValues(std::uint32_t count, std::uint32_t limit, const char* separator, const char* ellipsis,
                       FormatOne formatOne)
{
    std::string text;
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

std::string FormatInlineValue(const TTIFFTag& tag)
{
    const TTIFFTagValue& v = tag.Value;
    switch (tag.DataType) {
    case kTypeByte:
        return JoinValues(tag.Count, 4, ", ", "", [&](std::uint32_t i) { return std::to_string(v.AsBytes(int(i))); });
    case kTypeAscii: {
        std::string chars;
        for (int i = 0; i < 4; ++i)
            chars += char(v.AsBytes(i));
        // Blanks, NULs and control characters at the end are padding.
        while (!chars.empty() && std::uint8_t(chars.back()) <= 32)
            chars.pop_back();
        return Latin1ToUtf8(chars);
    }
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
    const std::uint32_t length = count < kMaxDecodedTextBytes ? count : kMaxDecodedTextBytes;
    std::string_view chars(reinterpret_cast<const char*>(bytes), length);
    chars = chars.substr(0, chars.find('\0'));
    return Latin1ToUtf8(chars);
}

std::string FormatRationals(const TByteReader& file, std::uint32_t offset, std::uint32_t count)
{
    auto pair = [&](std::uint32_t i) {
        const std::uint64_t at = std::uint64_t(offset) + 8 * std::uint64_t(i);
        return FormatText("%d/%d", std::int32_t(file.Cardinal(at)), std::int32_t(file.Cardinal(at + 4)));
    };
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
    if (tag.DataType == kTypeRational || tag.DataType == kTypeSRational) {
        tag.DisplayValue = FormatStoredValues(file, offset, tag.Count, tag.DataType, tag.TagID);
        tag.DisplayValueDecoded = SimplifyRational(tag.DisplayValue, tag.DataType == kTypeSRational);
        return;
    }
    tag.DisplayValue = HexOffset(offset);
    tag.DisplayValueDecoded = FormatStoredValues(file, offset, tag.Count, tag.DataType, tag.TagID);
}

bool ParseInt32(const std::string& text, std::int64_t& value)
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
        if (magnitude > 2147483648LL)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= INT32_MIN && value <= INT32_MAX;
}

std::int64_t GreatestCommonDivisor(std::int64_t a, std::int64_t b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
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
    if (std::size_t(length) < sizeof buffer)
        return std::string(buffer, std::size_t(length));
    std::string text(std::size_t(length), '\0');
    va_start(args, format);
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

void BuildDisplayTexts(TTIFFTag& tag, const TByteReader& file)
{
    if (IsDirectoryPointerTag(tag.TagID)) {
        tag.DisplayValue = HexOffset(tag.Value.AsDWORD);
        return;
    }
    if (tag.IsInline) {
        tag.DisplayValue = FormatInlineValue(tag);
        return;
    }
    try {
        FormatOutOfLineValue(tag, file);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        tag.DisplayValue = "[ошибка при чтении]";
    }
}

void ApplyTagDecoder(TTIFFTag& tag)
{
    if (IsDirectoryPointerTag(tag.TagID))
        return;
    const bool singleCode = tag.Count == 1 && tag.DataType != kTypeAscii && tag.DataType != kTypeRational &&
                            tag.DataType != kTypeSRational && tag.DataType != kTypeFloat && tag.DataType != kTypeDouble;
    if (singleCode) {
        try {
            const TTiffTagInfo info = GetTagInfo(tag.TagID);
            if (info.DecodeValue) {
                std::string words = info.DecodeValue(tag.Value.AsDWORD);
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
        return FormatNumberList(count, [&](std::uint32_t i) { return std::int8_t(bytes[i]); });
    case kTypeSShort:
        return FormatNumberList(
            count, [&](std::uint32_t i) { return std::int16_t(file.Word(offset + 2 * std::uint64_t(i))); });
    case kTypeSLong:
        return FormatNumberList(
            count, [&](std::uint32_t i) { return std::int32_t(file.Cardinal(offset + 4 * std::uint64_t(i))); });
    case kTypeRational:
    case kTypeSRational:
        return FormatRationals(file, offset, count);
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
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return text;
    std::int64_t numerator, denominator;
    if (!ParseInt32(text.substr(0, slash), numerator) || !ParseInt32(text.substr(slash + 1), denominator))
        return text;
    if (!allowNegative && (numerator < 0 || denominator < 0))
        return text;
    if (denominator == 0)
        return FormatText("%lld/0", static_cast<long long>(numerator));
    if (numerator == 0)
        return "0";
    // 64-bit terms: turning the signs of -2^31 stays exact.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const std::int64_t divisor = GreatestCommonDivisor(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (denominator == 1)
        return std::to_string(numerator);
    return FormatText("%lld/%lld", static_cast<long long>(numerator), static_cast<long long>(denominator));
}

std::string BytesToPrintable(const std::uint8_t* bytes, std::size_t length)
{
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    return text.substr(0, point) + GetRegionalSettings().DecimalSeparator + text.substr(point + 1);
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        AppendUtf8(text, std::uint8_t(c));
    return text;
}
