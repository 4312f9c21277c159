// A saved file in the source's packing: compressed or 8-bit strips, and the
// pages kept with the image. The strips go first, encoded on every core, so
// their sizes are known when the directories behind them are planned; the
// header, which points to the first directory, is completed last.
#include <array>
#include <stdexcept>

#include "BandedStrips.h"
#include "ByteWriter.h"
#include "Refuse.h"
#include "StripEncoder.h"
#include "TIFFLayout.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"
#include "TIFFTagUtils.h"
#include "TIFFWriter.h"
#include "WrittenFileProof.h"

namespace {

// The classic header and room for a BigTIFF one, so the strips need not move.
constexpr std::uint64_t kHeaderRoom = 16;
constexpr std::uint16_t kTIFFVersion = 42;
constexpr std::uint16_t kBigTIFFVersion = 43;

// Entries of a page's own directory that say nothing true after the cut.
constexpr std::array<std::uint16_t, 6> kPageEntriesDropped = {kTagOrientation,
                                                              kTagXPosition,
                                                              kTagYPosition,
                                                              kTagSubIFDs,
                                                              kTagJPEGInterchangeFormat,
                                                              kTagJPEGInterchangeFormatLength};

// One page to write: its rows and how to pack them.
struct TPageToWrite {
    TImageToPack Image;
    // Points to the caller's tags for the main image and to this object's own PageTags for a kept
    // page, so an element must not move once this is set.
    const TTIFFTagList* Given = nullptr;
    TTIFFTagList PageTags;  // a kept page's entries, filtered
    TWrittenStrips Strips;
    // Tells the final proof whether the samples were already proved on their way out.
    bool SamplesProven = false;

    // Reflects the page as it is at the call. FinishPackedFile asks after the strips are written,
    // when RowsPerStrip and SamplesProven have their final values.
    TExpectedImage Expected() const
    {
        return {Image.Rows,
                nullptr,
                Image.Width,
                std::int32_t(Image.Rows.Count),
                Image.SamplesPerPixel,
                Image.Format,
                Strips.RowsPerStrip,
                SamplesProven};
    }
};

// Uncompressed strips follow each other, so their rows are proved while they
// go out, as the plain writer's are; compressed ones are proved at the end.
void WriteStripsOf(TPageToWrite& page, std::size_t index, TAtomicFile& file, TByteWriter& out, bool proved)
{
    if (!proved || page.Image.Format.Compression != kCompressionNone) {
        page.Strips = WritePackedStrips(out, page.Image);
        return;
    }
    const TExpectedImage expected = page.Expected();
    WriteProvingSamples(file, out, expected, index, [&] { page.Strips = WritePackedStrips(out, page.Image); });
    // Reached only if the proving write didn't throw, so a failed one never counts as proved.
    page.SamplesProven = true;
}

// Lays the values out in the file's byte order. As a big-endian SHORT, 0x0102 is shifted by 8 and
// then by 0, which gives 01 02; little-endian gives 02 01. Bits above the type's width are cut
// off, so the caller has to choose a type wide enough.
std::vector<std::uint8_t> ArrayBytes(std::span<const std::uint64_t> values, std::uint8_t dataType, bool bigEndian)
{
    const std::size_t size = GetDataTypeSize(dataType);
    std::vector<std::uint8_t> bytes(values.size() * size);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t b = 0; b < size; ++b) {
            const std::size_t shift = 8 * (bigEndian ? size - 1 - b : b);
            bytes[i * size + b] = std::uint8_t(values[i] >> shift);
        }
    return bytes;
}

// An entry of `values`, inline when they fit the field.
TTIFFTag MakeArrayEntry(std::uint16_t tagId, std::uint8_t dataType, std::span<const std::uint64_t> values,
                        bool bigEndian)
{
    // Supplies the tag's identity and first value; the count, the bytes and the inline flag are
    // then set for the whole array.
    TTIFFTag tag = MakeInlineEntry(tagId, dataType, values.empty() ? 0 : std::uint32_t(values[0]));
    tag.Count = std::uint32_t(values.size());
    tag.RawData = ArrayBytes(values, dataType, bigEndian);
    // Two SHORTs or one LONG fit in 4 bytes. Three SHORTs take 6 and go out of line, as does even
    // a single LONG8 with its 8.
    tag.IsInline = tag.RawData.size() <= 4;
    // The entry so far holds only the first value. Two SHORTs share the field, so it is cleared
    // and filled word by word.
    if (tag.IsInline && dataType == kTypeShort) {
        tag.Value.AsDWORD = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            tag.Value.SetWord(int(i), std::uint16_t(values[i]));
    }
    return tag;
}

// What the writer states about a page's samples and strips.
TTIFFTagList MadeEntries(const TPageToWrite& page, bool hadPlanar, bool bigEndian, bool bigTIFF)
{
    // The strips must have been written by now, since their offsets, sizes and rows per strip are
    // read from page.Strips.
    const TImageToPack& image = page.Image;
    TTIFFTagList made;
    made.push_back(TCropTIFF::CreateImageWidthTag(std::uint32_t(image.Width)));
    made.push_back(TCropTIFF::CreateImageLengthTag(std::uint32_t(image.Rows.Count)));
    // TIFF wants one value per sample: three samples of 8 bits give 8, 8, 8.
    const std::vector<std::uint64_t> bits(std::size_t(image.SamplesPerPixel),
                                          std::uint64_t(image.Format.BitsPerSample));
    made.push_back(MakeArrayEntry(kTagBitsPerSample, kTypeShort, bits, bigEndian));
    made.push_back(MakeInlineEntry(kTagCompression, kTypeShort, image.Format.Compression));
    made.push_back(MakeInlineEntry(kTagSamplesPerPixel, kTypeShort, std::uint32_t(image.SamplesPerPixel)));
    // The only entry that depends on the file kind, because strips beyond 4 GiB need 8-byte
    // offsets. This is why the entries are made again when the plan changes to BigTIFF.
    made.push_back(MakeArrayEntry(kTagStripOffsets, bigTIFF ? kTypeLong8 : kTypeLong, page.Strips.Offsets, bigEndian));
    made.push_back(MakeInlineEntry(kTagRowsPerStrip, kTypeLong, page.Strips.RowsPerStrip));
    // Stays LONG in BigTIFF too, so each packed strip has to be smaller than 4 GiB.
    made.push_back(MakeArrayEntry(kTagStripByteCounts, kTypeLong, page.Strips.ByteCounts, bigEndian));
    // Stated only if the page's given tags had the entry; 1 means that the samples of a pixel lie
    // together.
    if (hadPlanar)
        made.push_back(MakeInlineEntry(kTagPlanarConfiguration, kTypeShort, 1));
    // Predictor 2 stores differences between neighbouring samples, and a reader must be told to
    // undo them. Without the entry, TIFF's default is no prediction.
    if (image.Format.Predictor == 2)
        made.push_back(MakeInlineEntry(kTagPredictor, kTypeShort, 2));
    return made;
}

// A page's own entries by the image's rules: what describes it stays, what
// located its strips or tiles in the source goes, the writer states the rest.
TTIFFTagList PageEntriesKept(const TTIFFTagList& tags)
{
    TTIFFTagList kept;
    // Directory pointers are dropped along with the listed tags: their values are offsets in the
    // source file and would point at unrelated bytes in the new one.
    for (const TTIFFTag& tag : tags)
        if (std::find(kPageEntriesDropped.begin(), kPageEntriesDropped.end(), tag.TagID) == kPageEntriesDropped.end() &&
            !IsDirectoryPointerTag(tag.TagID))
            kept.push_back(tag);
    return kept;
}

TImageToPack PageImage(const TTIFFPage& page, const TSampleRect& rect)
{
    // The page is cut with the main image's rectangle, so it must have the same width and height;
    // only its samples per pixel may differ. For a 100 by 80 image, a page of 3 samples must hold
    // 24000 words.
    if (!page.Words || page.SamplesPerPixel <= 0 ||
        page.Words->size() !=
            std::size_t(rect.SourceWidth) * std::size_t(rect.SourceHeight) * std::size_t(page.SamplesPerPixel))
        throw std::logic_error("a kept page differs in size from its image");
    // A copy with the same position and size, in which only the samples are replaced by the page's
    // own.
    TSampleRect pageRect = rect;
    pageRect.Source = std::span<const std::uint16_t>(page.Words->data(), page.Words->size());
    return {RowsOf(pageRect, page.SamplesPerPixel), rect.Width, page.SamplesPerPixel, NormalizeSaveFormat(page.Format),
            false};
}

void WriteHeader(TAtomicFile& file, bool bigEndian, bool bigTIFF, std::uint64_t firstDirectory)
{
    std::array<std::uint8_t, kHeaderRoom> header{};
    // Both letters are the same, so the mark reads alike in either byte order.
    header[0] = header[1] = bigEndian ? 'M' : 'I';
    // Writes `size` bytes of the value in the file's order: 42 in two bytes becomes 0, 42 in a
    // big-endian file and 42, 0 in a little-endian one.
    const auto put = [&](std::size_t at, std::uint64_t value, std::size_t size) {
        for (std::size_t b = 0; b < size; ++b)
            header[at + b] = std::uint8_t(value >> (8 * (bigEndian ? size - 1 - b : b)));
    };
    // The BigTIFF header also has a reserved word at byte 6, which must be zero and is left so by
    // the array's initialisation.
    if (bigTIFF) {
        put(2, kBigTIFFVersion, 2);
        put(4, 8, 2);  // the size of an offset
        put(8, firstDirectory, 8);
    } else {
        put(2, kTIFFVersion, 2);
        put(4, firstDirectory, 4);
    }
    // A classic header fills only 8 of the 16 bytes; the rest keep the zeros written when the file
    // was begun.
    file.WriteAt(0, header.data(), bigTIFF ? 16 : 8);
}

// A BigTIFF directory: 8-byte counts, offsets and value fields.
void WriteBigDirectory(TByteWriter& out, const TPlannedDirectory& directory)
{
    // The header, links and pointers use the planned offsets, so the directory has to start
    // exactly there.
    out.PadTo(directory.Offset);
    out.PutQuad(directory.Entries.size());
    for (const TPlannedEntry& entry : directory.Entries) {
        out.PutWord(entry.TagID);
        out.PutWord(entry.DataType);
        out.PutQuad(entry.Count);
        if (!entry.IsInline) {
            out.PutQuad(entry.ValueOffset);
        } else if (entry.NestedIndex >= 0) {
            // A pointer to a nested directory takes the full 8 bytes, as that directory may lie
            // beyond 4 GiB.
            out.PutQuad(entry.WideValue);
        } else if (entry.ValueBytes <= 4) {
            // The value is written as in a classic entry, then four zero bytes fill up the 8-byte
            // field.
            WriteInlineValue(out, entry);
            out.PutDWord(0);
        } else {
            // Values of 5 to 8 bytes fit only the BigTIFF field and are taken from the raw bytes.
            // More than 8 would make the padding count wrap around, so the plan must not mark such
            // an entry inline.
            out.PutBytes(entry.RawData);
            out.PutZeros(8 - entry.RawData.size());
        }
    }
    out.PutQuad(directory.Link);
}

void WriteDirectoryIn(TByteWriter& out, const TPlannedDirectory& directory, bool bigTIFF)
{
    if (bigTIFF)
        WriteBigDirectory(out, directory);
    else
        WriteDirectory(out, directory);
    WriteOutOfLineValues(out, directory);
}

void CheckBits(const TSaveFormat& format)
{
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16)
        throw std::logic_error("a saved file holds 8 or 16 bits per sample");
}

// Everything after the strips: the directories planned around them, the
// header, the proof and the name.
void FinishPackedFile(TAtomicFile& file, TByteWriter& out, const std::vector<TPageToWrite>& toWrite,
                      const std::vector<TNestedIFD>& nestedIFDs, bool isBigEndian, bool proved,
                      std::uint64_t classicLimit)
{
    // Classic while the whole file stays under the limit, BigTIFF only beyond.
    std::vector<TPackedPage> planned;
    TPackedLayout layout;
    // Can run twice, so the page list is cleared first; otherwise the second plan would contain
    // every page twice. The strips stay where they are in both plans, since the layout starts at
    // the current end of the output.
    const auto plan = [&](bool bigTIFF) {
        planned.clear();
        for (const TPageToWrite& page : toWrite)
            planned.push_back(
                {MadeEntries(page, TCropTIFF::HadTagInTags(*page.Given, kTagPlanarConfiguration), isBigEndian, bigTIFF),
                 *page.Given});
        layout = PlanPackedLayout(out.Position(), planned, nestedIFDs, bigTIFF);
    };
    // If the strips alone reach the limit, a classic plan isn't even tried.
    bool bigTIFF = out.Position() >= classicLimit;
    if (!bigTIFF) {
        try {
            plan(false);
            // The directories count too. With a limit of 1000, strips that end at 900 and 150
            // bytes of directories give a size of 1050, so the file is planned again as BigTIFF.
            bigTIFF = layout.FileSize >= classicLimit;
        } catch (const ETIFFError&) {
            bigTIFF = true;  // an offset past 4 GiB; any other refusal comes again below
        }
    }
    if (bigTIFF)
        plan(true);
    // The first page's directory goes out first, then the nested ones, then the other pages. The
    // order has to match the planned offsets, as the output is padded forward to each of them.
    for (const TPlannedDirectory& directory : layout.Pages) {
        WriteDirectoryIn(out, directory, bigTIFF);
        if (&directory == &layout.Pages.front())
            for (const TPlannedDirectory& nested : layout.Nested)
                WriteDirectoryIn(out, nested, bigTIFF);
    }
    out.PadTo(layout.FileSize);
    // Buffered bytes must be in the file before the header is written directly and before the
    // proof reads anything back.
    out.Flush();
    // Until this point the file starts with zeros, so one that was cut short can't be taken for a
    // TIFF.
    WriteHeader(file, isBigEndian, bigTIFF, layout.Pages.front().Offset);

    TExpectedFile proof;
    proof.BigEndian = isBigEndian;
    for (std::size_t p = 0; p < toWrite.size(); ++p) {
        // The proof keeps pointers into `layout`, which must not be planned again from here on.
        proof.Pages.push_back(&layout.Pages[p]);
        proof.Images.push_back(toWrite[p].Expected());
    }
    for (const TPlannedDirectory& nested : layout.Nested)
        proof.Nested.push_back(&nested);
    // If the proof throws, Commit is never reached and the file doesn't get its name.
    if (proved)
        ProveBeforeNaming(file, proof);
    file.Commit();
}

// The file around its strips: the header's room first, `writeStrips(file, out, proved)`, then the rest.
template <class TWriteStrips>
void WritePackedFile(const std::string& fileName, std::vector<TPageToWrite>& toWrite,
                     const std::vector<TNestedIFD>& nestedIFDs, bool isBigEndian, TFileSystemCalls& calls,
                     std::uint64_t classicLimit, TWriteStrips writeStrips)
{
    TAtomicFile file(fileName, calls);
    TByteWriter out(file, isBigEndian);
    // Moves the first strip to offset 16, behind the longer of the two headers, before it is known
    // which one is needed.
    out.PutZeros(kHeaderRoom);
    // Asked once, so that the strips and the closing steps agree on whether the file is proved.
    const bool proved = calls.ReadsBackBeforeNaming();
    writeStrips(file, out, proved);
    FinishPackedFile(file, out, toWrite, nestedIFDs, isBigEndian, proved, classicLimit);
}

}  // namespace

void WritePackedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                     const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                     const TSaveFormat& format, std::span<const TTIFFPage> pages, TFileSystemCalls& calls,
                     std::uint64_t classicLimit)
{
    // The checks come before the output file is opened, so a bad request leaves nothing behind.
    CheckArguments(rect, samplesPerPixel);
    CheckBits(format);
    // Sized once for the image and all pages. Growing the vector later could move its elements and
    // leave the Given pointers to PageTags dangling.
    std::vector<TPageToWrite> toWrite(1 + pages.size());
    toWrite[0].Image = {RowsOf(rect, samplesPerPixel), rect.Width, samplesPerPixel, format, isBigEndian};
    toWrite[0].Given = &extraTags;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        toWrite[p + 1].Image = PageImage(pages[p], rect);
        toWrite[p + 1].Image.BigEndian = isBigEndian;
        toWrite[p + 1].PageTags = PageEntriesKept(pages[p].Tags);
        // A reader needs this entry to interpret the samples, so a page whose tags lack it gets
        // one from the value stored with the page.
        if (!TCropTIFF::HadTagInTags(toWrite[p + 1].PageTags, kTagPhotometricInterpretation))
            toWrite[p + 1].PageTags.push_back(
                MakeInlineEntry(kTagPhotometricInterpretation, kTypeShort, pages[p].Photometric));
        toWrite[p + 1].Given = &toWrite[p + 1].PageTags;
    }

    WritePackedFile(fileName, toWrite, nestedIFDs, isBigEndian, calls, classicLimit,
                    [&](TAtomicFile& file, TByteWriter& out, bool proved) {
                        // The strips are stored in `toWrite` itself, which FinishPackedFile then
                        // reads to plan the directories.
                        for (std::size_t p = 0; p < toWrite.size(); ++p)
                            WriteStripsOf(toWrite[p], p, file, out, proved);
                    });
}

void WriteBandedPackedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                           const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                           const TSaveFormat& format, TRowBands& bands, TFileSystemCalls& calls)
{
    CheckBits(format);
    std::vector<TPageToWrite> toWrite(1);
    const std::size_t rowWords = std::size_t(rect.Width) * std::size_t(samplesPerPixel);
    // There is no sample pointer because the rows come from `bands`. Only the row length, the
    // distance between rows and their count are given, and the first two are equal as the bands
    // hold nothing but the rectangle.
    toWrite[0].Image = {
        {nullptr, rowWords, rowWords, std::size_t(rect.Height)}, rect.Width, samplesPerPixel, format, isBigEndian};
    toWrite[0].Given = &extraTags;

    WritePackedFile(fileName, toWrite, nestedIFDs, isBigEndian, calls, kClassicTIFFLimit,
                    [&](TAtomicFile& file, TByteWriter& out, bool proved) {
                        toWrite[0].Strips = WriteBandedStrips(file, out, toWrite[0].Image, bands, proved);
                        // Set for compressed strips too, unlike in WriteStripsOf, because
                        // WriteBandedStrips is itself told whether to prove.
                        toWrite[0].SamplesProven = proved;
                    });
}
