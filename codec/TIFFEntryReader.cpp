// One directory entry: the record with its inline value, raw bytes and
// texts, and the scalar and array reads the image parameters come from.
#include <algorithm>
#include <cstring>

#include "Refuse.h"
#include "TIFFDisplayText.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"
#include "TIFFTagUtils.h"

namespace {

// The first value of a scalar entry, from its inline field.
std::uint32_t InlineScalar(const TRawEntry& entry, bool bigEndian)
{
    // A value shorter than four bytes sits at the start of the field in either byte order, so the
    // width must follow the type. A big-endian SHORT 5 is stored as 00 05 00 00; read as a LONG it
    // would give 327680.
    switch (entry.Type) {
    case kTypeByte:
        return entry.Field[0];
    case kTypeShort:
    case kTypeSShort:
        return LoadWord(entry.Field.data(), bigEndian);
    default:
        return LoadCardinal(entry.Field.data(), bigEndian);
    }
}

std::uint32_t ReadStoredScalar(std::uint16_t type, std::uint64_t offset, const TByteReader& file)
{
    // Types without a case fall through to a four-byte read, so callers settle the type first:
    // ReadScalarValue with its switch, ReadCardinalArray with IsArrayType.
    switch (type) {
    case kTypeByte:
        return file.Byte(offset);
    case kTypeShort:
        return file.Word(offset);
    case kTypeLong8:
    case kTypeIFD8: {
        // Offsets and sizes of a file under 4 GiB; a larger one is damage.
        const std::uint64_t value = file.Quad(offset);
        if (value > UINT32_MAX)
            Refuse("Значение LONG8 больше 4 ГиБ не поддерживается");
        return std::uint32_t(value);
    }
    default:
        return file.Cardinal(offset);
    }
}

bool IsArrayType(std::uint16_t type)
{
    return type == kTypeByte || type == kTypeShort || type == kTypeLong || type == kTypeLong8 || type == kTypeIFD8;
}

void StoreCardinal(std::uint8_t* p, std::uint32_t value, bool bigEndian)
{
    // Later reads load the field in the file's byte order, so the offset has to go back in that
    // order. The plain copy for little-endian files relies on a little-endian host.
    const std::uint32_t v = bigEndian ? SwapCardinal(value) : value;
    std::memcpy(p, &v, sizeof v);
}

// A BigTIFF entry: 8-byte count and value field, turned into a classic one.
TRawEntry ReadBigTIFFEntry(const TByteReader& file, std::uint64_t entryOffset)
{
    TRawEntry entry;
    entry.Tag = file.Word(entryOffset);
    entry.Type = file.Word(entryOffset + 2);
    const std::uint64_t count = file.Quad(entryOffset + 4);
    if (count > UINT32_MAX)
        Refuse(FormatText("Тег %d: подозрительно большой Count = %llu", entry.Tag,
                          static_cast<unsigned long long>(count)));
    entry.Count = std::uint32_t(count);
    // The inline limit stays at four bytes here although a BigTIFF field holds eight, because
    // TRawEntry keeps a four-byte field. Values of five to eight bytes are treated as stored
    // elsewhere.
    entry.IsInline = IsInlineValue(std::uint8_t(entry.Type), entry.Count);
    const std::uint64_t fieldOffset = entryOffset + 12;
    if (entry.IsInline) {
        const std::uint8_t* field = file.Bytes(fieldOffset, 4);
        std::copy(field, field + 4, entry.Field.begin());
        return entry;
    }
    const std::uint64_t bytes = count * GetDataTypeSize(std::uint8_t(entry.Type));
    // Values of five to eight bytes lie in the entry itself, so their offset is that of the field.
    // For an entry at 1000 holding three SHORTs (6 bytes) it is 1012; with five SHORTs (10 bytes)
    // the field is read as an offset instead.
    const std::uint64_t valueOffset = bytes <= 8 ? fieldOffset : file.Quad(fieldOffset);
    // The file is under 4 GiB, so a larger offset lies outside it anyway.
    StoreCardinal(entry.Field.data(), std::uint32_t(std::min<std::uint64_t>(valueOffset, UINT32_MAX)),
                  file.IsBigEndian());
    return entry;
}

}  // namespace

bool CarriesRawData(std::uint8_t dataType)
{
    // The range covers BYTE, ASCII, SHORT, LONG and RATIONAL, whose type codes are consecutive.
    // For other types FillRawData copies nothing, and IsWritable then turns down their out-of-line
    // values.
    return (dataType >= kTypeByte && dataType <= kTypeRational) || dataType == kTypeUndefined ||
           dataType == kTypeSRational;
}

bool IsInlineValue(std::uint8_t dataType, std::uint32_t count)
{
    // The product is taken in 64 bits: 0x40000001 LONGs would wrap to 4 bytes in 32 bits and pass
    // for inline. A count of zero is inline.
    return std::uint64_t(count) * GetDataTypeSize(dataType) <= 4;
}

TRawEntry ReadRawEntry(const TByteReader& file, std::uint64_t entryOffset)
{
    if (file.IsBigTIFF())
        return ReadBigTIFFEntry(file, entryOffset);
    TRawEntry entry;
    entry.Tag = file.Word(entryOffset);
    entry.Type = file.Word(entryOffset + 2);
    entry.Count = file.Cardinal(entryOffset + 4);
    // The field is copied unswapped, since its meaning depends on the type: it may hold packed
    // values or an offset.
    const std::uint8_t* field = file.Bytes(entryOffset + 8, 4);
    std::copy(field, field + 4, entry.Field.begin());
    entry.IsInline = IsInlineValue(std::uint8_t(entry.Type), entry.Count);
    return entry;
}

TTIFFTag ReadDirectoryEntry(const TRawEntry& entry, const TByteReader& file, std::uint64_t& rawDataBudget,
                            TDirectoryKind directory)
{
    TTIFFTag tag;
    tag.TagID = entry.Tag;
    tag.TagName = GetTagDisplayName(entry.Tag, directory);
    tag.DataType = std::uint8_t(entry.Type);
    tag.Count = entry.Count;
    tag.IsInline = entry.IsInline;
    // RawOffset takes the four bytes in little-endian order whatever the file's order is, while
    // the value below honours that order.
    tag.RawOffset = LoadCardinal(entry.Field.data(), false);
    if (entry.IsInline)
        tag.Value = NormalizeInlineValue(entry.Field, tag.DataType, tag.Count, file.IsBigEndian());
    else
        tag.Value.AsDWORD = LoadCardinal(entry.Field.data(), file.IsBigEndian());
    BuildDisplayTexts(tag, file);
    ApplyTagDecoder(tag, directory);
    // This has to follow the assignments above: it works from the tag's type, count and inline
    // flag, and takes Value.AsDWORD as the file offset of out-of-line data.
    FillRawData(tag, entry.Field, file, rawDataBudget);
    return tag;
}

std::uint32_t ReadScalarValue(const TRawEntry& entry, const TByteReader& file)
{
    switch (entry.Type) {
    case kTypeByte:
    case kTypeShort:
    case kTypeLong:
    case kTypeSShort:
    case kTypeIFD:
    case kTypeLong8:
    case kTypeIFD8:
        break;
    default:
        Refuse(FormatText("Тег %d: неподдерживаемый DataType %d", entry.Tag, entry.Type));
    }
    // The count is not checked, so an array gives its first value. Three SHORTs take 6 bytes, are
    // not inline, and the first is read at the offset.
    if (entry.IsInline)
        return InlineScalar(entry, file.IsBigEndian());

    const std::uint64_t offset = LoadCardinal(entry.Field.data(), file.IsBigEndian());
    if (offset >= file.Size())
        Refuse(FormatText("Тег %d: смещение значения за пределами файла", entry.Tag));
    if (entry.Type == kTypeSShort)
        return 0;
    if (entry.Type == kTypeByte && !file.Contains(offset, 1))
        Refuse(FormatText("Тег %d: недостаточно данных для BYTE", entry.Tag));
    if (entry.Type == kTypeShort && !file.Contains(offset, 2))
        Refuse(FormatText("Тег %d: недостаточно данных для SHORT", entry.Tag));
    if ((entry.Type == kTypeLong || entry.Type == kTypeIFD) && !file.Contains(offset, 4))
        Refuse(FormatText("Тег %d: недостаточно данных для LONG", entry.Tag));
    if ((entry.Type == kTypeLong8 || entry.Type == kTypeIFD8) && !file.Contains(offset, 8))
        Refuse(FormatText("Тег %d: недостаточно данных для LONG8", entry.Tag));
    return ReadStoredScalar(entry.Type, offset, file);
}

std::vector<std::uint32_t> ReadCardinalArray(const TRawEntry& entry, const TByteReader& file)
{
    // The limit is tested before a vector is sized from the count, so a damaged entry cannot ask
    // for a huge allocation.
    if (entry.Count > kMaxArrayValues)
        Refuse(FormatText("Тег %d: подозрительно большой Count = %u", entry.Tag, entry.Count));
    if (!IsArrayType(entry.Type))
        Refuse(FormatText("Тег %d: неподдерживаемый DataType %d", entry.Tag, entry.Type));
    // The type was checked first, so an empty array of an unsupported type is still refused.
    if (entry.Count == 0)
        return {};
    if (entry.IsInline) {  // two SHORTs or four BYTEs fit the field too
        // A reader over the four field bytes lets ReadStoredScalar serve both cases. Offsets count
        // from the field's start: two SHORTs are read at 0 and 2.
        const TByteReader field(entry.Field, file.IsBigEndian());
        const std::uint32_t valueSize = GetDataTypeSize(std::uint8_t(entry.Type));
        std::vector<std::uint32_t> values(entry.Count);
        for (std::uint32_t i = 0; i < entry.Count; ++i)
            values[i] = ReadStoredScalar(entry.Type, std::uint64_t(i) * valueSize, field);
        return values;
    }

    const std::uint64_t offset = LoadCardinal(entry.Field.data(), file.IsBigEndian());
    if (offset >= file.Size())
        Refuse(FormatText("Тег %d: смещение массива за пределами файла", entry.Tag));
    const std::uint32_t valueSize = GetDataTypeSize(std::uint8_t(entry.Type));
    const std::uint64_t needed = std::uint64_t(entry.Count) * valueSize;
    // The offset is already known to be below the file size, so this cannot wrap. In a 1000-byte
    // file, three LONGs at 990 need 12 bytes with 10 available and are refused before the vector
    // is allocated.
    const std::uint64_t available = file.Size() - offset;
    if (needed > available)
        Refuse(FormatText("Тег %d: недостаточно данных для массива (требуется %llu байт, доступно %llu)", entry.Tag,
                          static_cast<unsigned long long>(needed), static_cast<unsigned long long>(available)));

    std::vector<std::uint32_t> values(entry.Count);
    for (std::uint32_t i = 0; i < entry.Count; ++i)
        values[i] = ReadStoredScalar(entry.Type, offset + std::uint64_t(i) * valueSize, file);
    return values;
}

std::vector<std::uint16_t> ReadWordArray(const TRawEntry& entry, const TByteReader& file)
{
    const std::vector<std::uint32_t> wide = ReadCardinalArray(entry, file);
    std::vector<std::uint16_t> words(wide.size());
    // Each value keeps its low 16 bits, so a LONG of 65537 becomes 1.
    std::transform(wide.begin(), wide.end(), words.begin(), [](std::uint32_t v) { return std::uint16_t(v); });
    return words;
}

TTIFFTagValue NormalizeInlineValue(const TValueField& field, std::uint8_t dataType, std::uint32_t count, bool bigEndian)
{
    TTIFFTagValue value;
    value.AsDWORD = LoadCardinal(field.data(), false);  // bytes as stored
    // For a little-endian file the little-endian load above already gives the right value.
    if (!bigEndian)
        return value;
    switch (dataType) {
    case kTypeShort:
    case kTypeSShort:
        if (count == 1 || count == 2) {
            // Clearing first keeps stored bytes out of the second word when there is one SHORT. A
            // big-endian 5, stored as 00 05 00 00, was loaded above as 1280 and now becomes 5 in
            // word 0.
            value.AsDWORD = 0;
            value.SetWord(0, LoadWord(field.data(), true));
            if (count == 2)
                value.SetWord(1, LoadWord(field.data() + 2, true));
        }
        break;
    case kTypeLong:
    case kTypeSLong:
    case kTypeFloat:
    case kTypeIFD:
        value.AsDWORD = LoadCardinal(field.data(), true);
        break;
    // Byte-sized types have no byte order to correct, so they keep the stored sequence.
    default:
        break;
    }
    return value;
}

void FillRawData(TTIFFTag& tag, const TValueField& field, const TByteReader& file, std::uint64_t& rawDataBudget)
{
    if (!CarriesRawData(tag.DataType))
        return;
    const std::uint64_t length = std::uint64_t(tag.Count) * GetDataTypeSize(tag.DataType);
    if (tag.IsInline) {
        // An inline length is at most 4, so the range stays within the field as long as IsInline
        // agrees with the type and count. The bytes keep the file's order.
        tag.RawData.assign(field.begin(), field.begin() + std::ptrdiff_t(length));
        return;
    }
    // Data that runs past the file or exceeds the remaining budget leaves RawData empty without an
    // error; the tag keeps its other fields, and IsWritable later rejects it.
    if (!file.Contains(tag.Value.AsDWORD, length) || length > rawDataBudget)
        return;
    const std::uint8_t* bytes = file.Bytes(tag.Value.AsDWORD, length);
    tag.RawData.assign(bytes, bytes + length);
    // The caller's budget is shared by successive calls, and inline bytes are not charged. With
    // 1000 left, a 600-byte value is copied, a second of 600 is skipped, and one of 300 still
    // fits, leaving 100.
    rawDataBudget -= length;
}
