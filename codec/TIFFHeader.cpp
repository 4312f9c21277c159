// The header (classic or BigTIFF) and the walk along the chain of pages to
// the image directory, the first page that is not a reduced-resolution
// copy, and on to the full-resolution pages after it.
#include <unordered_set>

#include "Refuse.h"
#include "TIFFDisplayText.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"

namespace {

constexpr std::uint16_t kBigTIFFVersion = 43;
constexpr std::uint64_t kBigTIFFHeaderBytes = 16;
// Offsets are kept in 32 bits: a sample array the loader accepts is
// under 2 GiB, so a file beyond 4 GiB holds more than any image it opens.
constexpr std::uint64_t kMaxBigTIFFBytes = std::uint64_t(1) << 32;
// Pages looked at for a full-resolution one; the chain may be circular.
constexpr int kMaxPagesWalked = 64;
constexpr std::uint32_t kReducedResolutionBit = 1;

bool ReadByteOrder(std::span<const std::uint8_t> file)
{
    if (file.size() < 8)
        Refuse("Файл слишком мал для TIFF");
    if (file[0] == 'M' && file[1] == 'M')
        return true;
    if (file[0] == 'I' && file[1] == 'I')
        return false;
    Refuse("Неверная сигнатура TIFF-файла: ожидалось \"II\" или \"MM\"");
}

// Version 43 is BigTIFF; any other version number is read as classic TIFF.
bool ReadIsBigTIFF(std::span<const std::uint8_t> bytes, bool bigEndian)
{
    if (LoadWord(bytes.data() + 2, bigEndian) != kBigTIFFVersion)
        return false;
    if (bytes.size() < kBigTIFFHeaderBytes)
        Refuse("Файл слишком мал для TIFF");
    if (LoadWord(bytes.data() + 4, bigEndian) != 8 || LoadWord(bytes.data() + 6, bigEndian) != 0)
        Refuse("Неверный заголовок BigTIFF: размер смещений должен быть 8");
    if (bytes.size() >= kMaxBigTIFFBytes)
        Refuse("BigTIFF-файлы больше 4 ГиБ не поддерживаются");
    return true;
}

// The directory at `offset` with all of its entries inside the file.
TDirectoryStart ReadDirectoryStart(const TByteReader& file, std::uint64_t offset)
{
    if (offset >= file.Size())
        Refuse("Смещение IFD за пределами файла");
    if (!file.Contains(offset, file.EntryCountSize()))
        Refuse("Недостаточно данных для чтения количества записей IFD");
    const std::uint64_t count = file.EntryCount(offset);
    if (count == 0 || count > kMaxDirectoryEntries)
        Refuse(FormatText("Недопустимое количество записей IFD (%llu)", static_cast<unsigned long long>(count)));
    if (!file.Contains(offset + file.EntryCountSize(), file.EntrySize() * count))
        Refuse("Недостаточно данных для чтения всех записей IFD");
    return {offset, std::uint16_t(count)};
}

bool IsReducedResolution(const TByteReader& file, const TDirectoryStart& directory)
{
    for (std::uint64_t i = 0; i < directory.EntryCount; ++i) {
        const TRawEntry entry = ReadRawEntry(file, EntryOffset(file, directory, i));
        if (entry.Tag != kTagNewSubfileType)
            continue;
        try {
            return (ReadScalarValue(entry, file) & kReducedResolutionBit) != 0;
        } catch (const Exception&) {
            return false;  // an unreadable kind is taken for a full page
        }
    }
    return false;
}

// The next page's directory, or 0 at the end of the chain or where the
// link cannot be read.
std::uint64_t NextDirectoryOffset(const TByteReader& file, const TDirectoryStart& directory)
{
    const std::uint64_t link = EntryOffset(file, directory, directory.EntryCount);
    return file.Contains(link, file.OffsetSize()) ? file.Offset(link) : 0;
}

}  // namespace

TByteReader OpenTIFFHeader(std::span<const std::uint8_t> bytes)
{
    const bool bigEndian = ReadByteOrder(bytes);
    return TByteReader(bytes, bigEndian, ReadIsBigTIFF(bytes, bigEndian));
}

std::uint64_t EntryOffset(const TByteReader& file, const TDirectoryStart& directory, std::uint64_t index)
{
    return directory.Offset + file.EntryCountSize() + file.EntrySize() * index;
}

TDirectoryStart FindImageDirectory(const TByteReader& file)
{
    const TDirectoryStart first = ReadDirectoryStart(file, file.Offset(file.IsBigTIFF() ? 8 : 4));
    TDirectoryStart page = first;
    // Any damage past the first page ends the walk: the first page is read
    // then, and refused by the parse if it cannot be read either.
    try {
        for (int walked = 1; IsReducedResolution(file, page); ++walked) {
            const std::uint64_t next = NextDirectoryOffset(file, page);
            if (walked == kMaxPagesWalked || next == 0 || next == page.Offset)
                return first;  // only previews: the first of them is the image
            page = ReadDirectoryStart(file, next);
        }
    } catch (const ETIFFError&) {
        return first;
    }
    return page;
}

std::vector<TDirectoryStart> FindLaterFullPages(const TByteReader& file, const TDirectoryStart& image)
{
    std::vector<TDirectoryStart> pages;
    std::unordered_set<std::uint64_t> seen{image.Offset};
    TDirectoryStart page = image;
    // Damage ends the walk with the pages found before it.
    try {
        for (int walked = 1; walked < kMaxPagesWalked; ++walked) {
            const std::uint64_t next = NextDirectoryOffset(file, page);
            if (next == 0 || !seen.insert(next).second)
                break;
            page = ReadDirectoryStart(file, next);
            if (!IsReducedResolution(file, page))
                pages.push_back(page);
        }
    } catch (const ETIFFError&) {
    }
    return pages;
}
