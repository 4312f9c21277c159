// Writes 16-bit samples as a new uncompressed single-strip TIFF file; any
// other packing goes to PackedWriter.cpp.
#include "TIFFWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "BandedStrips.h"
#include "ByteWriter.h"
#include "Refuse.h"
#include "StripEncoder.h"
#include "TIFFLayout.h"
#include "TIFFNumbers.h"
#include "TIFFTagUtils.h"
#include "WrittenFileProof.h"

namespace {

// Version 42 is classic TIFF, where every file offset and value count is 32 bits wide. That is why
// the writers below narrow planned offsets to a DWord.
constexpr std::uint16_t kTIFFVersion = 42;
constexpr std::uint32_t kMaxDimension = 0xFFFF;  // ImageWidth and ImageLength are SHORT

}  // namespace

// `inFile`: the source's samples lie in a file, `sourceRowCount` rows,
// instead of in rect.Source.
void CheckArguments(const TSampleRect& rect, int samplesPerPixel, bool inFile, std::size_t sourceRowCount)
{
    // The signs are checked first because the code further down casts these numbers to unsigned
    // types, where a negative one would turn into a huge positive size.
    if (rect.Width <= 0)
        Refuse("Ширина должна быть > 0");
    if (rect.Height <= 0)
        Refuse("Высота должна быть > 0");
    if (samplesPerPixel <= 0)
        Refuse("SamplesPerPixel должно быть > 0");
    if (rect.SourceWidth <= 0 || rect.SourceHeight <= 0)
        Refuse("Несоответствие длины PixelData");
    // Two positive 32-bit sides multiply to less than 2^62, so this product cannot wrap. Only the
    // further multiplication by the samples per pixel needs a guard.
    const std::uint64_t pixels = std::uint64_t(rect.SourceWidth) * std::uint64_t(rect.SourceHeight);
    const std::uint64_t samples = std::uint64_t(samplesPerPixel);
    // A source in a file is checked by its row count alone, since rect.Source is not used for it.
    // For one in memory the division comes first, so the product is formed only when it fits in 64
    // bits; a wrapped product could otherwise happen to match the buffer's length.
    const bool sourceFits = inFile ? sourceRowCount == std::size_t(rect.SourceHeight)
                                   : pixels <= UINT64_MAX / samples && pixels * samples == rect.Source.size();
    if (!sourceFits)
        Refuse("Несоответствие длины PixelData");
    // In 64 bits: a rectangle near the 32-bit limits must fail, not wrap.
    if (rect.X < 0 || rect.Y < 0 || std::int64_t(rect.X) + rect.Width > rect.SourceWidth ||
        std::int64_t(rect.Y) + rect.Height > rect.SourceHeight)
        Refuse("Рамка выходит за пределы изображения");
    // Both sides are known to be positive here, so the casts keep their values. WriteLaidOut
    // relies on this limit when it narrows width and height to 16 bits for the layout.
    if (std::uint32_t(rect.Width) > kMaxDimension || std::uint32_t(rect.Height) > kMaxDimension)
        Refuse("Размер изображения больше 65535 пикселей не поддерживается");
}

// Describes the rectangle as runs of words inside the source, without copying a sample, so the
// source buffer must outlive the result. CheckArguments has to pass first, because the pointer
// arithmetic is not checked here. With a source 100 pixels wide, 3 samples per pixel and a
// 20-pixel-wide rectangle at X 10, Y 2, the stride is 300 words, the first run starts at word 2 *
// 300 + 30 = 630, and each run is 60 words long.
TSampleRuns RowsOf(const TSampleRect& rect, int samplesPerPixel)
{
    const std::size_t samples = std::size_t(samplesPerPixel);
    const std::size_t strideWords = std::size_t(rect.SourceWidth) * samples;
    TSampleRuns runs;
    runs.First = rect.Source.data() + std::size_t(rect.Y) * strideWords + std::size_t(rect.X) * samples;
    runs.RunWords = std::size_t(rect.Width) * samples;
    runs.StrideWords = strideWords;
    runs.Count = std::size_t(rect.Height);
    return runs;
}

namespace {

// How a big-endian file holds an inline value: the inverse of the reader,
// which turns SHORT pairs and 32-bit numbers into machine order and keeps
// every other type's bytes as stored.
enum class TInlineLayout { Bytes, Words, DWord };

// Picks the layout from the type and, for the 16-bit types only, from the count. One or two SHORTs
// are swapped as words; any other count falls back to plain bytes. The 32-bit types give DWord
// whatever the count. This must stay in step with the reader: a type handled differently on the
// two sides would come back from a big-endian file with its bytes reversed.
TInlineLayout BigEndianInlineLayout(std::uint8_t dataType, std::uint32_t count)
{
    switch (dataType) {
    case kTypeShort:
    case kTypeSShort:
        return count == 1 || count == 2 ? TInlineLayout::Words : TInlineLayout::Bytes;
    case kTypeLong:
    case kTypeSLong:
    case kTypeFloat:
    case kTypeIFD:
        return TInlineLayout::DWord;
    default:
        return TInlineLayout::Bytes;
    }
}

}  // namespace

void WriteInlineValue(TByteWriter& out, const TPlannedEntry& entry)
{
    if (!out.BigEndian()) {
        out.PutDWord(entry.Value.AsDWORD);  // the four bytes as they lie in memory
        return;
    }
    switch (BigEndianInlineLayout(entry.DataType, entry.Count)) {
    case TInlineLayout::Words:
        // The first value must fill the first two bytes of the field. A single SHORT 5 goes out as
        // 00 05 00 00; written as one 32-bit number it would be 00 00 00 05, and a reader would
        // take the first word, 0, for the value.
        out.PutWord(entry.Value.AsWords(0));
        out.PutWord(entry.Value.AsWords(1));
        break;
    case TInlineLayout::DWord:
        out.PutDWord(entry.Value.AsDWORD);
        break;
    case TInlineLayout::Bytes:
        // This array is declared without braces, which compiles only while this is the last label:
        // a case added below would jump past its initialization.
        const std::array<std::uint8_t, 4> bytes = {entry.Value.AsBytes(0), entry.Value.AsBytes(1),
                                                   entry.Value.AsBytes(2), entry.Value.AsBytes(3)};
        out.PutBytes(bytes);
        break;
    }
}

namespace {

// An entry takes 12 bytes: two for the tag, two for the type, four for the count and four for
// either the value itself or the offset where it lies. The offset is cut to 32 bits, so the plan
// must keep it within that range.
void WriteDirectoryEntry(TByteWriter& out, const TPlannedEntry& entry)
{
    out.PutWord(entry.TagID);
    out.PutWord(entry.DataType);
    out.PutDWord(entry.Count);
    if (entry.IsInline)
        WriteInlineValue(out, entry);
    else
        out.PutDWord(static_cast<std::uint32_t>(entry.ValueOffset));
}

}  // namespace

// Puts the 8 header bytes: the order mark, the version and the offset of the first directory. The
// mark is the same letter twice, so it reads the same before the byte order is known.
void WriteHeader(TByteWriter& out)
{
    const std::uint8_t mark = out.BigEndian() ? 'M' : 'I';
    const std::array<std::uint8_t, 2> byteOrder = {mark, mark};
    out.PutBytes(byteOrder);
    out.PutWord(kTIFFVersion);
    out.PutDWord(8);  // the image directory follows the header
}

// Writes one directory at the place the plan gave it: a 16-bit entry count, the entries and the
// 32-bit link. Three entries take 2 + 3 * 12 + 4 = 42 bytes. Values that do not fit in an entry
// are not written here; WriteOutOfLineValues puts them where the entries point.
void WriteDirectory(TByteWriter& out, const TPlannedDirectory& directory)
{
    out.PadTo(directory.Offset);
    out.PutWord(static_cast<std::uint16_t>(directory.Entries.size()));
    for (const TPlannedEntry& entry : directory.Entries)
        WriteDirectoryEntry(out, entry);
    out.PutDWord(static_cast<std::uint32_t>(directory.Link));
}

// The values the directory's entries point to.
void WriteOutOfLineValues(TByteWriter& out, const TPlannedDirectory& directory)
{
    for (const TPlannedEntry& entry : directory.Entries) {
        if (entry.IsInline)
            continue;
        // The offset already stands in the directory, so the value must start exactly there. Its
        // raw data goes out byte for byte and must already be in the file's byte order.
        out.PadTo(entry.ValueOffset);
        out.PutBytes(entry.RawData);
    }
}

// Builds an entry with a single value held in the entry itself. A SHORT keeps only the low 16
// bits, so the unused half of the field is zero: 70000 would become 4464. Callers have to check
// the range beforehand.
TTIFFTag MakeInlineEntry(std::uint16_t tagId, std::uint8_t dataType, std::uint32_t value)
{
    TTIFFTag tag;
    tag.TagID = tagId;
    tag.TagName = GetTagDisplayName(tagId);
    tag.DataType = dataType;
    tag.Count = 1;
    tag.Value.AsDWORD = dataType == kTypeShort ? (value & 0xFFFF) : value;
    tag.IsInline = true;
    return tag;
}

TTIFFTag TCropTIFF::CreateImageWidthTag(std::uint32_t Value)
{
    return MakeInlineEntry(kTagImageWidth, kTypeShort, Value);
}

TTIFFTag TCropTIFF::CreateImageLengthTag(std::uint32_t Value)
{
    return MakeInlineEntry(kTagImageLength, kTypeShort, Value);
}

// A LONG, unlike the SHORT used for the sides, so the offset keeps all 32 bits.
TTIFFTag TCropTIFF::CreateStripOffsetsTag(std::uint32_t Offset)
{
    return MakeInlineEntry(kTagStripOffsets, kTypeLong, Offset);
}

TTIFFTag TCropTIFF::CreateStripByteCountsTag(std::uint32_t ByteCount)
{
    return MakeInlineEntry(kTagStripByteCounts, kTypeLong, ByteCount);
}

// Reads the finished file through a second handle and lets a failed proof throw to the caller,
// which then never reaches Commit. The caller must flush its writer first.
void ProveBeforeNaming(const TAtomicFile& file, const TExpectedFile& expected)
{
    // Opened outside the try block: if opening throws, there is no handle to close.
    const platform::TFileHandle reader = file.OpenForReading();
    try {
        ProveWrittenFile(reader, expected);
    } catch (...) {
        // The handle is closed by hand on both paths, and here before the exception travels on.
        platform::Close(reader);
        throw;
    }
    platform::Close(reader);
}

namespace {

// Rows read back in pieces of about this size, so both cores share a band.
constexpr std::uint64_t kProofPieceBytes = std::uint64_t(1) << 20;

// Whether the samples are proved while they go out by a worker reading
// behind the writer, or by `putPixels` itself, a band at a time.
enum class TSampleProof { BehindTheWriter, ByThePut };

// The whole file front to back; `putPixels(out, file, proved)` writes the pixel data.
template <class TPutPixels>
void WriteLaidOut(const std::string& fileName, const TSampleRect& rect, std::uint64_t pixelBytes, bool isBigEndian,
                  const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls,
                  const TExpectedImage& expected, TPutPixels putPixels,
                  TSampleProof sampleProof = TSampleProof::BehindTheWriter)
{
    // The plan is made before the file object exists, so a layout that is refused throws before
    // any output is begun. The directories written first already hold the offsets of what follows,
    // so every later step must keep to this plan. The proof also keeps pointers into it, so it has
    // to live until the proof is done.
    const TTIFFLayout layout =
        PlanTIFFLayout(static_cast<std::uint16_t>(rect.Width), static_cast<std::uint16_t>(rect.Height), pixelBytes,
                       extraTags, nestedIFDs);

    TAtomicFile file(fileName, calls);
    TByteWriter out(file, isBigEndian);
    // One answer is taken for the whole write and decides both the proof of the samples and the
    // final proof of the file.
    const bool proved = calls.ReadsBackBeforeNaming();
    TExpectedFile proof{isBigEndian, {&layout.Main}, {}, {expected}};
    WriteHeader(out);
    WriteDirectory(out, layout.Main);
    out.PadTo(layout.PixelOffset);
    if (proved && sampleProof == TSampleProof::BehindTheWriter)
        WriteProvingSamples(file, out, proof.Images[0], 0, [&] { putPixels(out, file, true); });
    else
        putPixels(out, file, proved);
    // Both routes above have compared the samples by now if proving is on. A callback used with
    // ByThePut must therefore really prove its bands when it is passed true, since this flag
    // vouches for them.
    proof.Images[0].SamplesProven = proved;
    WriteOutOfLineValues(out, layout.Main);
    for (const TPlannedDirectory& nested : layout.Nested) {
        WriteDirectory(out, nested);
        WriteOutOfLineValues(out, nested);
    }
    out.PadTo(layout.FileSize);
    // The proof reads through a handle of its own, so bytes still held in the writer's buffer have
    // to reach the file first.
    out.Flush();
    for (const TPlannedDirectory& nested : layout.Nested)
        proof.Nested.push_back(&nested);
    if (proved)
        ProveBeforeNaming(file, proof);
    // The last step on purpose: an exception from any write or from the proof skips it.
    file.Commit();
}

}  // namespace

void WriteTIFFFile(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                   const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls)
{
    CheckArguments(rect, samplesPerPixel);
    const TSampleRuns rows = RowsOf(rect, samplesPerPixel);
    // The samples come from memory, so the pointer to file rows is null. The height at the end
    // makes the whole image one strip.
    const TExpectedImage expected{
        rows, nullptr, rect.Width, rect.Height, samplesPerPixel, {}, std::uint32_t(rect.Height)};
    WriteLaidOut(fileName, rect, rows.Bytes(), isBigEndian, extraTags, nestedIFDs, calls, expected,
                 [&](TByteWriter& out, const TAtomicFile&, bool) { out.PutSamples(rows); });
}

void WriteTIFFFile(const std::string& fileName, const TSampleRect& rect, platform::TFileHandle sourceHandle,
                   std::span<const std::uint64_t> sourceRows, int samplesPerPixel, bool isBigEndian,
                   const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls)
{
    CheckArguments(rect, samplesPerPixel, true, sourceRows.size());
    // The distance in bytes from the start of a source row to the rectangle's left edge: X 10 with
    // 3 samples per pixel gives 10 * 3 * 2 = 60.
    const std::uint64_t skipBytes = std::uint64_t(rect.X) * std::uint64_t(samplesPerPixel) * sizeof(std::uint16_t);
    std::vector<std::uint64_t> starts(std::size_t(rect.Height));
    // Row i of the output is source row Y + i. The index stays in range because CheckArguments has
    // matched the row table to SourceHeight and the rectangle to the source.
    for (std::size_t i = 0; i < starts.size(); ++i)
        starts[i] = sourceRows[std::size_t(rect.Y) + i] + skipBytes;
    const TFileRows rows{sourceHandle, starts,
                         std::size_t(rect.Width) * std::size_t(samplesPerPixel) * sizeof(std::uint16_t)};
    // Holds the address of `rows`, which must therefore outlive the WriteLaidOut call. The memory
    // runs stay empty, as the samples are in a file.
    const TExpectedImage expected{{}, &rows, rect.Width, rect.Height, samplesPerPixel, {}, std::uint32_t(rect.Height)};
    WriteLaidOut(fileName, rect, rows.Bytes(), isBigEndian, extraTags, nestedIFDs, calls, expected,
                 [&](TByteWriter& out, const TAtomicFile&, bool) { out.PutFileRows(rows); });
}

namespace {

// A band's rows just written at `offset`, read back in pieces and compared.
void ProveBand(platform::TFileHandle handle, const TSampleRuns& rows, std::uint64_t firstRow, std::uint64_t offset,
               const TSampleRect& rect, int samplesPerPixel, bool bigEndian)
{
    const std::uint64_t rowBytes = rows.RunWords * sizeof(std::uint16_t);
    // Whole rows per piece, and at least one: a row longer than 1 MiB would give 0, and the loop
    // below would never advance. Rows of 6000 bytes give 1048576 / 6000 = 174, so a band of 400
    // rows is read as pieces of 174, 174 and 52.
    const std::uint64_t piece = std::max<std::uint64_t>(1, kProofPieceBytes / rowBytes);
    std::vector<std::uint64_t> offsets, byteCounts;
    for (std::uint64_t r = 0; r < rows.Count; r += piece) {
        offsets.push_back(offset + r * rowBytes);
        byteCounts.push_back(std::min<std::uint64_t>(piece, rows.Count - r) * rowBytes);
    }
    // The band is presented as a small image whose strips are the pieces, with the band's row
    // count as its height.
    const TExpectedImage expected{
        rows, nullptr, rect.Width, std::int32_t(rows.Count), samplesPerPixel, {}, std::uint32_t(piece)};
    ProveWrittenStrips(handle, expected, bigEndian, offsets, byteCounts, std::size_t(firstRow));
}

// Writes an image whose rows arrive in bands and are never held here as a whole. Each band is put
// out and, if proving is on, read back and compared before the callback returns, while its rows
// are still at hand.
void WriteBandedPlainTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                          const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TRowBands& bands,
                          TFileSystemCalls& calls)
{
    const std::size_t rowWords = std::size_t(rect.Width) * std::size_t(samplesPerPixel);
    // Carries only the sizes; the null pointer says there are no samples to compare with. The
    // pixel byte count for the layout comes from it.
    const TSampleRuns shape{nullptr, rowWords, rowWords, std::size_t(rect.Height)};
    const TExpectedImage expected{
        shape, nullptr, rect.Width, rect.Height, samplesPerPixel, {}, std::uint32_t(rect.Height)};
    const auto putPixels = [&](TByteWriter& out, const TAtomicFile& file, bool proved) {
        const TReadBack readBack(file, proved);
        PutInBands(bands, std::uint64_t(rect.Height), rowWords, 1,
                   [&](const TSampleRuns& rows, std::uint64_t firstRow) {
                       // Taken before the samples go out, because writing them moves the position
                       // on.
                       const std::uint64_t offset = out.Position();
                       out.PutSamples(rows);
                       if (!proved)
                           return;
                       // Without this the end of the band could still be in the writer's buffer,
                       // and the read-back would miss it.
                       out.Flush();
                       ProveBand(readBack.Handle(), rows, firstRow, offset, rect, samplesPerPixel, isBigEndian);
                   });
    };
    // ByThePut is needed here: a worker reading behind the writer would have only `shape`, which
    // holds no samples.
    WriteLaidOut(fileName, rect, shape.Bytes(), isBigEndian, extraTags, nestedIFDs, calls, expected, putPixels,
                 TSampleProof::ByThePut);
}

}  // namespace

void WriteBandedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                     const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                     const TSaveFormat& format, TRowBands& bands, TFileSystemCalls& calls)
{
    // There is no source buffer or row table to measure, so the source height is passed as its own
    // row count. That satisfies the length test and leaves the checks of the sides and the
    // rectangle in force.
    CheckArguments(rect, samplesPerPixel, true, std::size_t(rect.SourceHeight));
    if (IsPlainFormat(format))
        WriteBandedPlainTIFF(fileName, rect, samplesPerPixel, isBigEndian, extraTags, nestedIFDs, bands, calls);
    else
        WriteBandedPackedTIFF(fileName, rect, samplesPerPixel, isBigEndian, extraTags, nestedIFDs, format, bands,
                              calls);
}

void WriteTIFFFile(const std::string& fileName, int width, int height, int samplesPerPixel,
                   std::span<const std::uint16_t> pixelData, bool isBigEndian, const TTIFFTagList& extraTags,
                   const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls)
{
    // The whole image is a rectangle at 0, 0 with the source's own size, so the checks and the
    // writing are shared with the cropped case.
    const TSampleRect whole{pixelData, width, height, 0, 0, width, height};
    WriteTIFFFile(fileName, whole, samplesPerPixel, isBigEndian, extraTags, nestedIFDs, calls);
}

void TCropTIFF::SaveWordsAsTIFF(const std::string& FileName, int Width, int Height, int SamplesPerPixel,
                                std::span<const std::uint16_t> PixelData, bool IsBigEndian,
                                const TTIFFTagList& ExtraTags, const std::vector<TNestedIFD>& NestedIFDs,
                                const TSaveFormat& Format, std::span<const TTIFFPage> Pages)
{
    const TSampleRect whole{PixelData, Width, Height, 0, 0, Width, Height};
    SaveRectAsTIFF(FileName, whole, SamplesPerPixel, IsBigEndian, ExtraTags, NestedIFDs, Format, Pages);
}

void TCropTIFF::SaveRectAsTIFF(const std::string& FileName, const TSampleRect& Rect, int SamplesPerPixel,
                               bool IsBigEndian, const TTIFFTagList& ExtraTags,
                               const std::vector<TNestedIFD>& NestedIFDs, const TSaveFormat& Format,
                               std::span<const TTIFFPage> Pages)
{
    // Normalized before the choice below, so that both the test for a plain format and the packed
    // writer see the same settings.
    const TSaveFormat format = NormalizeSaveFormat(Format);
    // Extra pages send even a plain format to the packed writer, since WriteTIFFFile takes no
    // pages.
    if (IsPlainFormat(format) && Pages.empty())
        WriteTIFFFile(FileName, Rect, SamplesPerPixel, IsBigEndian, ExtraTags, NestedIFDs, DefaultFileSystemCalls());
    else
        WritePackedTIFF(FileName, Rect, SamplesPerPixel, IsBigEndian, ExtraTags, NestedIFDs, format, Pages,
                        DefaultFileSystemCalls());
}
