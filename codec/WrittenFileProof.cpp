/*
 * Checks that a TIFF file just written holds the tags and samples it was meant to hold, and
 * refuses it with one shared message prefix when it does not. A finished file is mapped and its
 * page directories are followed in order: each is compared with its plan, then its strips are
 * compared in pieces spread over threads. Strips of a band can instead be read back through the
 * file system, and uncompressed rows can be proven by a worker while they are still being written.
 * These ways meet in CompareRows, which gives the first differing row and pixel as a TDifference.
 * The writer and the worker share an atomic count of rows out, and a stored exception that is read
 * once the worker has ended.
 */
#include "WrittenFileProof.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "ByteReader.h"
#include "Decompress.h"
#include "Refuse.h"
#include "SegmentAssembly.h"
#include "StripAssembly.h"
#include "StripEncoder.h"
#include "TIFFDisplayText.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"
#include "WorkShare.h"

namespace {

// Doubles as a marker: AsMismatch recognises a finished message by this beginning.
const char* const kMismatch = "Записанный файл не совпадает с исходным: ";
// Uncompressed strips are compared in pieces of about this size, so both
// cores share even a single strip.
constexpr std::uint64_t kPieceBytes = std::uint64_t(1) << 20;
constexpr unsigned kMaxThreads = 8;

[[noreturn]] void Differs(const std::string& where) { Refuse(kMismatch + where); }

// Whatever the reading parts refuse is a difference of the written file.
template <class TProof>
void AsMismatch(TProof prove)
{
    // Only ETIFFError is turned into a mismatch here; a plain std::system_error from a failed read
    // passes through as it is.
    try {
        prove();
    } catch (const ETIFFError& error) {
        const std::string message = error.what();
        // A message that already carries the prefix is rethrown unchanged, otherwise the prefix
        // would stand in it twice.
        if (message.rfind(kMismatch, 0) == 0)
            throw;
        Differs(message);
    }
}

// Pages count from zero here and from one in messages: page 1 gives "страница 2, ", while page 0
// gives nothing, so a single-page file's messages name no page.
std::string PagePrefix(std::size_t page) { return page == 0 ? std::string() : FormatText("страница %zu, ", page + 1); }

// Owns the mapping. Spans and pointers taken from Bytes() are valid only while this object lives.
class TMappedFile {
public:
    TMappedFile(platform::TFileHandle file, bool populate)
    {
        platform::TFileInfo info;
        if (const int error = platform::InfoOf(file, info); error != 0)
            throw std::system_error(error, std::generic_category());
        // An empty file is refused before mapping, as there would be nothing to map.
        if (info.Size == 0)
            Differs("файл пуст");
        // The file was just written and lies in the cache: mapping it whole
        // at once costs a fraction of taking its pages one fault at a time.
        // Without samples to read, only the directories' pages are touched.
        if (const int error = platform::MapForReading(file, info.Size, populate, FView); error != 0)
            throw std::system_error(error, std::generic_category());
    }
    std::span<const std::uint8_t> Bytes() const { return {FView.Data(), std::size_t(FView.Size())}; }

private:
    platform::TMappedView FView;
};

// The directory's entries as the reader reads them, against the plan.
void CompareDirectory(const TByteReader& file, std::uint64_t offset, const TPlannedDirectory& planned,
                      const std::string& where, std::vector<TRawEntry>& read)
{
    // The count field must lie inside the file before it is read, so the order of the two tests
    // matters. Equal counts let the loop below pair entries by index.
    if (!file.Contains(offset, file.EntryCountSize()) || file.EntryCount(offset) != planned.Entries.size())
        Differs(where + "число тегов");
    const TDirectoryStart directory{offset, std::uint16_t(planned.Entries.size())};
    // Covers all entries and the link behind them, so the loop and the final link test need no
    // bounds checks of their own. Ten classic entries of 12 bytes and a 4-byte link need 124
    // bytes.
    if (!file.Contains(EntryOffset(file, directory, 0), file.EntrySize() * planned.Entries.size() + file.OffsetSize()))
        Differs(where + "каталог за концом файла");
    // The caller reuses this vector from one directory to the next; left uncleared, FindEntry
    // could return an earlier page's strip entry.
    read.clear();
    for (std::size_t i = 0; i < planned.Entries.size(); ++i) {
        const TPlannedEntry& want = planned.Entries[i];
        const TRawEntry got = ReadRawEntry(file, EntryOffset(file, directory, i));
        const std::string tagPlace = where + FormatText("тег %u", unsigned(want.TagID));
        if (got.Tag != want.TagID || got.Type != want.DataType || got.Count != want.Count)
            Differs(tagPlace);
        // Values of up to four bytes sit in the entry itself in both classic and BigTIFF files.
        // Both sides are compared in normalized form, so the file's byte order plays no part.
        if (want.ValueBytes <= 4) {
            if (!got.IsInline ||
                NormalizeInlineValue(got.Field, want.DataType, want.Count, file.IsBigEndian()).AsDWORD !=
                    want.Value.AsDWORD)
                Differs(tagPlace);
            read.push_back(got);
            continue;
        }
        // Out of line, or five to eight bytes in a BigTIFF entry's own field.
        const std::uint64_t at = LoadCardinal(got.Field.data(), file.IsBigEndian());
        // `at` is used as a position in the file in both cases. A value planned to lie inside its
        // entry has no planned offset to match, so for it only the bounds and the content are
        // tested.
        if (got.IsInline || (!want.IsInline && at != want.ValueOffset) || !file.Contains(at, want.ValueBytes))
            Differs(tagPlace);
        // A nested directory's entry is compared as a number read in the file's byte order, other
        // values byte for byte. The sizes are compared first, which keeps memcmp inside both
        // RawData and the range that Contains has just confirmed.
        const bool same = want.NestedIndex >= 0 ? file.Offset(at) == want.WideValue
                                                : want.RawData.size() == want.ValueBytes &&
                                                      std::memcmp(file.Bytes(at, want.ValueBytes), want.RawData.data(),
                                                                  want.RawData.size()) == 0;
        if (!same)
            Differs(tagPlace);
        read.push_back(got);
    }
    // The link follows the last entry, so its place is that of an entry with the index
    // Entries.size().
    if (file.Offset(EntryOffset(file, directory, planned.Entries.size())) != planned.Link)
        Differs(where + "ссылка на следующую страницу");
}

// The pointer leads into `entries` and is valid until that vector is refilled. A missing tag gives
// null, which the caller must test.
const TRawEntry* FindEntry(const std::vector<TRawEntry>& entries, std::uint16_t tag)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [tag](const TRawEntry& e) { return e.Tag == tag; });
    return found == entries.end() ? nullptr : &*found;
}

// Rows of one strip, or a piece of an uncompressed one.
struct TPiece {
    std::size_t Strip = 0;
    std::size_t FirstRow = 0;  // in the image
    std::size_t Rows = 0;
    std::uint64_t SkipBytes = 0;  // into the strip
};

// What the row comparisons need to know of a page; the threads share it and only read it. Image is
// borrowed and must outlive it. Offsets and ByteCounts are filled by PageCheckOf alone, so
// ComparePiece, which indexes them, needs a page made there.
struct TPageCheck {
    const TExpectedImage* Image = nullptr;
    std::vector<std::uint32_t> Offsets, ByteCounts;
    std::uint64_t RowBytes = 0;
    std::uint32_t RowsPerStrip = 0;
    bool BigEndian = false;
};

// Row and pixel count from zero. SIZE_MAX as the row means no difference, and being larger than
// any real row it also loses each comparison for the smallest row.
struct TDifference {
    std::size_t Row = SIZE_MAX;
    std::size_t Pixel = 0;
};

// The expected row in machine order: where it lies in memory, or read.
const std::uint16_t* ExpectedRow(const TExpectedImage& image, std::size_t row, bool bigEndian,
                                 std::vector<std::uint16_t>& scratch)
{
    // Rows in memory are returned in place, without a copy. Otherwise the result points into
    // `scratch` and lasts until the next call with that buffer, so threads must not share one.
    if (image.FileRows == nullptr)
        return image.Rows.First + row * image.Rows.StrideWords;
    const TFileRows& rows = *image.FileRows;
    scratch.resize(rows.RowBytes / 2);
    ReadExactly(rows.Handle, scratch.data(), rows.RowBytes, rows.Offsets[row]);
    // The flag is the written file's byte order, so the source rows are taken to be stored in that
    // same order.
    if (bigEndian)
        for (std::uint16_t& w : scratch)
            w = SwapWord(w);
    return scratch.data();
}

// Eight samples at a time in vector registers (a compiler extension GCC and
// Clang share): the plain loops with an early exit are not vectorised.
using TByteVector = std::uint8_t __attribute__((vector_size(8)));
using TWordVector = std::uint16_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 8;

// An 8-bit file's words are v × 257, so the byte read, widened so, must be
// the word; a group that is not goes sample by sample by the writer's rounding.
std::size_t FirstByteDifference(const std::uint8_t* bytes, const std::uint16_t* want, std::size_t count)
{
    // Gives the first differing index in the half-open range, or SIZE_MAX. It settles groups that
    // fail the vector test and also the samples left over at the end.
    const auto bySample = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (bytes[i] != WordToByte(want[i]))
                return i;
        return std::size_t(SIZE_MAX);
    };
    std::size_t group = 0;
    // With 20 samples the groups start at 0 and 8, and samples 16 to 19 are left to bySample.
    for (; group + kLanes <= count; group += kLanes) {
        TByteVector got;
        TWordVector wanted;
        std::memcpy(&got, bytes + group, sizeof got);
        std::memcpy(&wanted, want + group, sizeof wanted);
        // The product always fits a 16-bit lane, as 255 × 257 = 65535. Byte 0x12 becomes 0x1212; a
        // wanted word of 0x1213 fails this test although WordToByte may still round it to 0x12.
        const TWordVector widened = __builtin_convertvector(got, TWordVector) * std::uint16_t(257);
        const auto differs = widened != wanted;  // all ones in the lanes that differ
        // The 128-bit mask is taken as two halves; one set bit in either means that some lane
        // differs.
        std::uint64_t unequal[2];
        std::memcpy(unequal, &differs, sizeof unequal);
        if ((unequal[0] | unequal[1]) != 0) {
            const std::size_t at = bySample(group, group + kLanes);
            // The group may have differed only by rounding; then the search goes on with the next
            // group.
            if (at != SIZE_MAX)
                return at;
        }
    }
    return bySample(group, count);
}

std::size_t FirstWordDifference(const std::uint16_t* words, const std::uint16_t* want, std::size_t count)
{
    // memcmp settles the usual case of equal rows quickly but does not tell where a difference
    // lies; mismatch is run only when there is one to find.
    if (std::memcmp(words, want, count * sizeof(std::uint16_t)) == 0)
        return SIZE_MAX;
    return std::size_t(std::mismatch(words, words + count, want).first - words);
}

// The first sample where the row read differs, or SIZE_MAX. The row is made
// ready by the reader's own row finishing, as a load would make it.
std::size_t FirstDifference(const std::uint8_t* read, const std::uint16_t* want, const TPageCheck& page,
                            std::vector<std::uint16_t>& decoded)
{
    const TExpectedImage& image = *page.Image;
    const std::size_t count = std::size_t(image.Width) * std::size_t(image.SamplesPerPixel);
    const std::size_t channels = std::size_t(image.SamplesPerPixel);
    const std::uint16_t predictor = image.Format.Predictor;
    if (image.Format.BitsPerSample == 8) {
        // Without predictor 2 the bytes are compared where they lie. With it they are finished in
        // a copy, since `read` may point into the read-only mapping.
        if (predictor != 2)
            return FirstByteDifference(read, want, count);
        // A buffer of words serves for bytes here, rounded up: 5 samples take 3 words.
        decoded.resize((count + 1) / 2);
        std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(decoded.data());
        std::memcpy(bytes, read, count);
        FinishByteRows(bytes, 1, count, channels, predictor);
        return FirstByteDifference(bytes, want, count);
    }
    // A shortcut for rows that already lie in memory order on a little-endian machine. Inequality
    // is no verdict yet: the row then goes through the full path, which finds the sample.
    if (predictor != 2 && !page.BigEndian && std::memcmp(read, want, count * 2) == 0)
        return SIZE_MAX;
    decoded.resize(count);
    std::memcpy(decoded.data(), read, count * 2);
    FinishWordRows(decoded.data(), 1, count, channels, page.BigEndian, predictor);
    return FirstWordDifference(decoded.data(), want, count);
}

// Rows read back, one after another from `firstRow`, against the rows meant.
TDifference CompareRows(const std::uint8_t* rows, std::size_t firstRow, std::size_t count, const TPageCheck& page,
                        std::vector<std::uint16_t>& scratch, std::vector<std::uint16_t>& decoded)
{
    const TExpectedImage& image = *page.Image;
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint16_t* want = ExpectedRow(image, firstRow + r, page.BigEndian, scratch);
        const std::size_t at = FirstDifference(rows + r * page.RowBytes, want, page, decoded);
        // The sample index becomes a pixel index: with three samples per pixel, sample 7 belongs
        // to pixel 2, which the message shows as 3.
        if (at != SIZE_MAX)
            return {firstRow + r, at / std::size_t(image.SamplesPerPixel)};
    }
    return {};
}

[[noreturn]] void DiffersAt(std::size_t page, const TDifference& d)
{
    Differs(PagePrefix(page) + FormatText("строка %zu, пиксель %zu", d.Row + 1, d.Pixel + 1));
}

TDifference ComparePiece(const TByteReader& file, const TPageCheck& page, const TPiece& piece,
                         std::vector<std::uint8_t>& strip, std::vector<std::uint16_t>& scratch,
                         std::vector<std::uint16_t>& decoded)
{
    const TExpectedImage& image = *page.Image;
    const std::uint64_t offset = page.Offsets[piece.Strip], byteCount = page.ByteCounts[piece.Strip];
    // Must come before either use of file.Bytes below, as the offset and the count come from the
    // file.
    if (!file.Contains(offset, byteCount))
        Differs(FormatText("полоса %zu за концом файла", piece.Strip + 1));
    const std::uint64_t bytes = page.RowBytes * piece.Rows;
    const std::uint8_t* rows = nullptr;
    if (image.Format.Compression == kCompressionNone) {
        // A strip may be longer than its rows need, but a shorter one is refused before its rows
        // are read past its end.
        if (piece.SkipBytes + bytes > byteCount)
            Differs(FormatText("полоса %zu короче строк", piece.Strip + 1));
        rows = file.Bytes(offset + piece.SkipBytes, bytes);
    } else {
        // Sized to exactly the bytes of the piece's rows, which is what CompareRows will read.
        strip.resize(std::size_t(bytes));
        Decompress(image.Format.Compression, {file.Bytes(offset, byteCount), std::size_t(byteCount)}, strip);
        rows = strip.data();
    }
    return CompareRows(rows, piece.FirstRow, piece.Rows, page, scratch, decoded);
}

std::vector<TPiece> PiecesOf(const TPageCheck& page)
{
    const TExpectedImage& image = *page.Image;
    // A compressed strip is decoded from its start, so it stays one piece and its SkipBytes is
    // zero.
    const bool whole = image.Format.Compression != kCompressionNone;
    // RowBytes must not be zero here. Rows of 3000 bytes give 349 rows to a piece, so a strip of
    // 1000 rows is cut into 349, 349 and 302 rows that skip 0, 1047000 and 2094000 bytes. The
    // lower bound of one keeps the loop below moving when a row is longer than kPieceBytes.
    const std::size_t rowsPerPiece =
        whole ? page.RowsPerStrip : std::size_t(std::max<std::uint64_t>(1, kPieceBytes / page.RowBytes));
    std::vector<TPiece> pieces;
    const std::size_t height = std::size_t(image.Height);
    for (std::size_t strip = 0; strip * page.RowsPerStrip < height; ++strip) {
        const std::size_t first = strip * page.RowsPerStrip;
        // The last strip may hold fewer rows than the others.
        const std::size_t end = std::min(height, first + page.RowsPerStrip);
        for (std::size_t row = first; row < end; row += rowsPerPiece)
            pieces.push_back({strip, row, std::min(rowsPerPiece, end - row), (row - first) * page.RowBytes});
    }
    return pieces;
}

// Each core's buffers for the strips it compares.
struct TCompareBuffers {
    // Read takes a strip's raw bytes when it is read through the file system; the comparison of a
    // mapped file leaves it empty.
    std::vector<std::uint8_t> Read, Strip;
    std::vector<std::uint16_t> Scratch, Decoded;
};

// The earliest difference among `count` items compared over the cores: the
// others stop once one core finds one, and the first row found wins.
template <typename TCompare>
TDifference FirstDifference(std::size_t count, TCompare compare)
{
    // hardware_concurrency may answer 0, hence the lower bound of one. Three items on 16 cores
    // give min(3, 8) = 3 threads, so no thread is started without an item to take.
    const unsigned threads =
        unsigned(std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)));
    std::vector<TDifference> found(threads);
    std::vector<TCompareBuffers> buffers(threads);
    // Each thread writes only to its own slot of `found` and `buffers`, so no lock is needed; the
    // slots are merged after the sharing has ended.
    ShareItems(threads, count, [&](unsigned thread, std::size_t i) {
        const TDifference d = compare(i, buffers[thread]);
        if (d.Row == SIZE_MAX)
            return true;
        if (d.Row < found[thread].Row)
            found[thread] = d;
        return false;
    });
    TDifference first;
    for (const TDifference& d : found)
        if (d.Row < first.Row)
            first = d;
    return first;
}

TDifference CompareSamples(const TByteReader& file, const TPageCheck& page)
{
    const std::vector<TPiece> pieces = PiecesOf(page);
    return FirstDifference(pieces.size(), [&](std::size_t i, TCompareBuffers& b) {
        return ComparePiece(file, page, pieces[i], b.Strip, b.Scratch, b.Decoded);
    });
}

TPageCheck PageCheckOf(const TByteReader& file, const std::vector<TRawEntry>& entries, const TExpectedImage& image,
                       const std::string& where)
{
    TPageCheck page;
    page.Image = &image;
    page.BigEndian = file.IsBigEndian();
    const TRawEntry* offsets = FindEntry(entries, kTagStripOffsets);
    const TRawEntry* counts = FindEntry(entries, kTagStripByteCounts);
    if (offsets == nullptr || counts == nullptr)
        Differs(where + "нет полос");
    page.Offsets = ReadCardinalArray(*offsets, file);
    page.ByteCounts = ReadCardinalArray(*counts, file);
    // Zero rows per strip would divide by zero below.
    page.RowsPerStrip = std::max<std::uint32_t>(1, image.RowsPerStrip);
    page.RowBytes = PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample);
    // Rounded up: 1000 rows in strips of 64 make 1063 / 64 = 16 strips.
    const std::size_t strips = (std::size_t(image.Height) + page.RowsPerStrip - 1) / page.RowsPerStrip;
    // ComparePiece indexes both arrays by strip number without a check, so their lengths must be
    // settled here.
    if (page.Offsets.size() != strips || page.ByteCounts.size() != strips)
        Differs(where + "число полос");
    return page;
}

}  // namespace

void ProveWrittenFile(platform::TFileHandle handle, const TExpectedFile& expected)
{
    // Pages whose samples are already proven need only their tags checked, so the mapping is
    // filled in advance only if some image still has samples to read.
    const bool readsSamples = std::any_of(expected.Images.begin(), expected.Images.end(),
                                          [](const TExpectedImage& image) { return !image.SamplesProven; });
    const TMappedFile mapped(handle, readsSamples);
    AsMismatch([&] {
        const TByteReader file = OpenTIFFHeader(mapped.Bytes());
        if (file.IsBigEndian() != expected.BigEndian)
            Differs("порядок байтов");
        // The header holds the first directory's offset at byte 8 in a BigTIFF file and at byte 4
        // in a classic one.
        std::uint64_t offset = file.Offset(file.IsBigTIFF() ? 8 : 4);
        std::vector<TRawEntry> entries;
        for (std::size_t p = 0; p < expected.Pages.size(); ++p) {
            const std::string where = PagePrefix(p);
            if (offset != expected.Pages[p]->Offset)
                Differs(FormatText("страница %zu", p + 1));
            CompareDirectory(file, offset, *expected.Pages[p], where, entries);
            // The planned link can stand for the file's own, as CompareDirectory has just found
            // them equal. The next round compares it with the planned place of the next page.
            offset = expected.Pages[p]->Link;
            const TPageCheck page = PageCheckOf(file, entries, expected.Images[p], where);
            // Samples proven earlier are not read again, but the tags and the number of strips
            // have still been checked above.
            if (expected.Images[p].SamplesProven)
                continue;
            const TDifference d = CompareSamples(file, page);
            if (d.Row != SIZE_MAX)
                DiffersAt(p, d);
        }
        // Nested directories are not part of the page chain, so they are visited at their planned
        // offsets, and only their entries and link are compared.
        for (const TPlannedDirectory* nested : expected.Nested)
            CompareDirectory(file, nested->Offset, *nested, std::string(), entries);
    });
}

namespace {

// Strip `strip` of the band, read through the file system, against its rows.
TDifference CompareStripReadBack(platform::TFileHandle handle, const TPageCheck& page, std::size_t strip,
                                 std::uint64_t offset, std::uint64_t byteCount, std::size_t stripNumber,
                                 TCompareBuffers& b)
{
    const TExpectedImage& image = *page.Image;
    const std::size_t first = strip * page.RowsPerStrip;
    // The last strip may be shorter. `strip * RowsPerStrip` must not exceed the image's height, as
    // the subtraction is unsigned.
    const std::size_t rows = std::min<std::size_t>(page.RowsPerStrip, std::size_t(image.Height) - first);
    const std::uint64_t bytes = page.RowBytes * rows;
    b.Read.resize(std::size_t(byteCount));
    ReadExactly(handle, b.Read.data(), std::size_t(byteCount), offset);
    const std::uint8_t* read = b.Read.data();
    if (image.Format.Compression == kCompressionNone) {
        if (byteCount < bytes)
            Differs(FormatText("полоса %zu короче строк", stripNumber));
    } else {
        b.Strip.resize(std::size_t(bytes));
        Decompress(image.Format.Compression, b.Read, b.Strip);
        read = b.Strip.data();
    }
    return CompareRows(read, first, rows, page, b.Scratch, b.Decoded);
}

}  // namespace

// `image` describes only the band, and `firstRow` is the band's first row in the whole file.
// `offsets` and `byteCounts` run in parallel, one entry for each strip of the band.
void ProveWrittenStrips(platform::TFileHandle handle, const TExpectedImage& image, bool bigEndian,
                        std::span<const std::uint64_t> offsets, std::span<const std::uint64_t> byteCounts,
                        std::size_t firstRow)
{
    TPageCheck page;
    page.Image = &image;
    page.BigEndian = bigEndian;
    page.RowsPerStrip = std::max<std::uint32_t>(1, image.RowsPerStrip);
    page.RowBytes = PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample);
    AsMismatch([&] {
        const TDifference first = FirstDifference(offsets.size(), [&](std::size_t strip, TCompareBuffers& b) {
            // Strip numbers in messages count from one over the whole file: firstRow 128 with 64
            // rows per strip makes the band's strip 1 number 2 + 1 + 1 = 4. This needs a band that
            // begins on a strip boundary.
            const std::size_t number = firstRow / page.RowsPerStrip + strip + 1;
            return CompareStripReadBack(handle, page, strip, offsets[strip], byteCounts[strip], number, b);
        });
        // Rows were compared relative to the band, so its start is added back: band row 5 after
        // firstRow 128 is row 133, shown as 134.
        if (first.Row != SIZE_MAX)
            DiffersAt(0, {firstRow + first.Row, first.Pixel});
    });
}

TProofWhileWriting::TProofWhileWriting(platform::TFileHandle file, const TExpectedImage& image, std::size_t page,
                                       std::uint64_t pixelOffset, bool bigEndian)
    : FHandle(file), FImage(image), FPage(page), FPixelOffset(pixelOffset), FBigEndian(bigEndian),
      FRowBytes(PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample))
{
    // A thread costs more than proving a small page after its write.
    if (std::uint64_t(image.Height) * FRowBytes > kPieceBytes)
        FWorker = std::thread([this] { Run(); });
}

TProofWhileWriting::~TProofWhileWriting()
{
    // The worker is still joinable here if Finish was not reached, as when the write threw. It
    // must end before the handle it reads from is closed, and destroying a joinable std::thread
    // would terminate the program.
    if (FWorker.joinable())
        Stop();
    platform::Close(FHandle);
}

void TProofWhileWriting::Written(std::uint64_t bytes)
{
    // Guards the unsigned subtraction below while only bytes ahead of the samples are out.
    if (bytes <= FPixelOffset)
        return;
    // Counts whole rows only: with samples from byte 1000 and rows of 300 bytes, 1950 bytes
    // written make 3 rows. The cap keeps bytes written after the samples from counting as rows.
    const std::uint64_t rows =
        std::min<std::uint64_t>((bytes - FPixelOffset) / FRowBytes, std::uint64_t(FImage.Height));
    // A relaxed load is enough, as the worker never stores to this count. The release store pairs
    // with the worker's acquire load, and the count only grows until Stop replaces it.
    if (rows > FRowsOut.load(std::memory_order_relaxed)) {
        FRowsOut.store(rows, std::memory_order_release);
        FRowsOut.notify_one();
    }
}

void TProofWhileWriting::Stop()
{
    // Overwrites the row count, so a caller that still needs the count must load it first. The
    // notify wakes a worker waiting for more rows.
    FRowsOut.store(kStopped, std::memory_order_release);
    FRowsOut.notify_one();
    FWorker.join();
}

void TProofWhileWriting::Finish()
{
    // Loaded before Stop can replace it with kStopped.
    const std::uint64_t out = FRowsOut.load(std::memory_order_acquire);
    const bool complete = out == std::uint64_t(FImage.Height);
    if (!FWorker.joinable()) {
        // With the rows already out, Run finds work on each round and does not wait.
        if (complete)
            Run();
    } else if (complete) {
        // The worker ends by itself once it has proven the last row or met a failure.
        FWorker.join();
    } else {
        Stop();
    }
    AsMismatch([&] {
        // FFailure is read without a lock because the worker has been joined by now. A difference
        // it found is reported ahead of missing rows.
        if (FFailure)
            std::rethrow_exception(FFailure);
        // Names the first row that never came out: with 40 of 100 rows written, that is row 41.
        if (!complete)
            Differs(PagePrefix(FPage) + FormatText("строка %zu", std::size_t(out) + 1));
    });
}

void TProofWhileWriting::Run()
{
    // An exception leaving a thread's function would end the program, so it is kept for Finish to
    // rethrow on the caller's thread.
    try {
        TPageCheck page;
        page.Image = &FImage;
        page.BigEndian = FBigEndian;
        page.RowBytes = FRowBytes;
        const std::size_t height = std::size_t(FImage.Height);
        // No larger than the image: a small file's save should not clear a megabyte.
        const std::size_t rowsPerRead =
            std::min(height, std::size_t(std::max<std::uint64_t>(1, kPieceBytes / FRowBytes)));
        std::vector<std::uint8_t> read(std::size_t(rowsPerRead * FRowBytes));
        std::vector<std::uint16_t> scratch, decoded;
        for (std::size_t proven = 0; proven < height;) {
            std::uint64_t out = FRowsOut.load(std::memory_order_acquire);
            // Sleeps while no row beyond the proven ones is out, and loads again after each wake
            // to take the new count.
            for (; out == proven; out = FRowsOut.load(std::memory_order_acquire))
                FRowsOut.wait(out, std::memory_order_acquire);
            // Must be tested before the subtraction below, since kStopped is not a row count.
            if (out == kStopped)
                return;
            // Takes what is ready, up to one buffer: with 349 rows to a read, 349 proven and 500
            // out, the next read takes 151.
            const std::size_t rows = std::min<std::size_t>(rowsPerRead, std::size_t(out) - proven);
            // The rows are read as plain bytes lying one after another from FPixelOffset, so this
            // proof suits only uncompressed samples written without gaps.
            ReadExactly(FHandle, read.data(), rows * FRowBytes, FPixelOffset + proven * FRowBytes);
            const TDifference d = CompareRows(read.data(), proven, rows, page, scratch, decoded);
            if (d.Row != SIZE_MAX)
                DiffersAt(FPage, d);
            proven += rows;
        }
    } catch (...) {
        FFailure = std::current_exception();
    }
}

void WriteProvingSamples(TAtomicFile& file, TByteWriter& out, const TExpectedImage& image, std::size_t page,
                         const std::function<void()>& write)
{
    // The current position is taken as the start of the samples, so `out` must stand there before
    // `write` runs. The proof takes over the new handle and closes it.
    TProofWhileWriting proof(file.OpenForReading(), image, page, out.Position(), out.BigEndian());
    out.OnWritten([&proof](std::uint64_t bytes) { proof.Written(bytes); });
    try {
        write();
        // Without this the last rows would not be reported to the proof, and Finish would take
        // them as missing.
        out.Flush();  // the last rows may wait in the field buffer
    } catch (...) {
        // The callback refers to `proof`, so it is detached before `proof` goes out of scope, here
        // and on the normal path.
        out.OnWritten({});
        throw;
    }
    out.OnWritten({});
    proof.Finish();
}
