// Cutting a rectangle out of a file without decoding it: the rows go from
// the source file straight into the new file.
#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "ByteReader.h"
#include "CropTIFFUnit.h"
#include "BandedStrips.h"
#include "OpenedTIFF.h"
#include "SegmentBands.h"
#include "StripEncoder.h"
#include "StripAssembly.h"
#include "TIFFWriter.h"

namespace {

// Where each row starts in the file, when every row lies whole in one strip
// of the sample stream; empty otherwise. A single plane is such a stream too.
// Compressed or tiled rows never lie in place.
std::vector<std::uint64_t> FindRowsInPlace(const TFileStructure& s)
{
    if (!s.HasPlainStrips() || (s.PlanarConfiguration != 1 && s.SamplesPerPixel != 1))
        return {};
    const std::uint64_t rowWords = std::uint64_t(s.Width) * s.SamplesPerPixel;
    // With no samples in a row, rowStart would not advance, and all the rows would be given the
    // same offset.
    if (rowWords == 0)
        return {};
    std::vector<std::uint64_t> rows;
    rows.reserve(s.Height);
    std::uint64_t stripStart = 0;  // the strip's first sample in the stream
    for (std::size_t i = 0; i < s.StripOffsets.size() && rows.size() < s.Height; ++i) {
        // Positions here count 16-bit samples, so byte counts are halved. Take rows of 300 samples
        // and strips of 1200 bytes: the first strip covers samples 0 to 600 and holds rows 0 and
        // 1; row 2 starts at sample 600, which is offset 0 of the second strip.
        const std::uint64_t stripEnd = stripStart + s.StripByteCounts[i] / 2;
        for (std::uint64_t rowStart = rows.size() * rowWords; rows.size() < s.Height && rowStart < stripEnd;
             rowStart += rowWords) {
            // One split row rules out the whole file. If the strip above held 1500 bytes, it would
            // end at sample 750, while row 2 needs samples 600 to 900.
            if (rowStart + rowWords > stripEnd)
                return {};  // the row goes on in the next strip
            rows.push_back(s.StripOffsets[i] + (rowStart - stripStart) * 2);
        }
        stripStart = stripEnd;
    }
    // Strips that run out before the last row also give an empty list. A list that isn't empty
    // therefore has exactly one offset per row, and the methods below index it by row on that
    // ground.
    return rows.size() == s.Height ? rows : std::vector<std::uint64_t>{};
}

// True for a single row and for an empty list as well, so the caller has to rule out the empty
// list before it uses the first offset.
bool RowsFollowEachOther(const std::vector<std::uint64_t>& rows, std::uint64_t rowBytes)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i] != rows[i - 1] + rowBytes)
            return false;
    return true;
}

// A rectangle's rows, decoded band by band from the segments that hold them.
class TRectBands final : public TRowBands {
public:
    TRectBands(platform::TFileHandle handle, const TFileStructure& s, const TSampleRect& rect)
        : FSegments(handle, s, std::uint64_t(rect.X), std::uint64_t(rect.Width)), FY(std::uint64_t(rect.Y))
    {
    }
    // The writer counts rows from the top of the rectangle, the segments from the top of the
    // image. With FY at 100, a request for rows 0 to 50 asks about 100 to 150, and an answer of
    // 128 goes back as 28.
    std::uint64_t BandEnd(std::uint64_t first, std::uint64_t end) const override
    {
        return FSegments.BandEnd(FY + first, FY + end) - FY;
    }
    void Read(std::uint64_t first, std::uint64_t end, std::uint16_t* rows) override
    {
        FRows.resize(std::size_t(end - first));
        std::iota(FRows.begin(), FRows.end(), FY + first);
        FSegments.Read(FRows, rows);
    }

private:
    TSegmentBands FSegments;
    std::uint64_t FY;
    // Kept between calls so that its storage is reused from band to band.
    std::vector<std::uint64_t> FRows;
};

}  // namespace

struct TMappedTIFF::TImpl {
    // Must stay declared before File: members are initialised in this order, and File's
    // constructor is given this one.
    bool HadRowsPerStrip = false;
    TOpenedTIFF File;
    TTIFFTagList Tags, ExifInteropTags;
    std::vector<std::uint64_t> Rows;  // where each row starts in the file
    // A view into the mapping that File holds, so it must not outlive this object. Empty unless
    // the rows are contiguous, in the machine's byte order and at an even offset.
    std::span<const std::uint16_t> Samples;

    explicit TImpl(const std::string& fileName) : File(fileName, HadRowsPerStrip)
    {
        TFileStructure& s = File.Structure();
        // The lists are moved out, so from here on the tags are read from these members and no
        // longer from File's structure.
        Tags = std::move(s.Tags);
        ExifInteropTags = std::move(s.ExifInteropTags);
        File.CheckSamples();
        File.CheckPages();
        // The finder reads the samples in place once, front to back.
        platform::AdviseSequential(File.View());
        Rows = FindRowsInPlace(s);
        const std::uint64_t rowBytes = std::uint64_t(s.Width) * s.SamplesPerPixel * 2;
        const bool machineOrder = s.IsBigEndian == (std::endian::native == std::endian::big);
        // The mapping starts on a page, so an even offset is a sample's alignment.
        if (!Rows.empty() && machineOrder && Rows.front() % 2 == 0 && RowsFollowEachOther(Rows, rowBytes))
            Samples = {reinterpret_cast<const std::uint16_t*>(File.Bytes().data() + Rows.front()), File.SampleCount()};
    }
};

TMappedTIFF::TMappedTIFF(const std::string& FileName)
{
    RefuseMissingFile(FileName);
    FImpl = std::make_unique<TImpl>(FileName);
}

// Defined here because the unique pointer can only destroy TImpl where that type is complete.
TMappedTIFF::~TMappedTIFF() = default;

int TMappedTIFF::Width() const { return FImpl->File.Structure().Width; }
int TMappedTIFF::Height() const { return FImpl->File.Structure().Height; }
int TMappedTIFF::SamplesPerPixel() const { return FImpl->File.Structure().SamplesPerPixel; }
std::uint16_t TMappedTIFF::Photometric() const { return FImpl->File.Structure().PhotometricInterpretation; }
bool TMappedTIFF::IsBigEndian() const { return FImpl->File.Structure().IsBigEndian; }
const TTIFFTagList& TMappedTIFF::GetAllTags() const { return FImpl->Tags; }
const TTIFFTagList& TMappedTIFF::GetExifInteropTags() const { return FImpl->ExifInteropTags; }
// Decides which methods may be called: ReadRow and SaveRectAsTIFF throw when this is false,
// SaveRectInBands when it is true.
bool TMappedTIFF::RowsLieInPlace() const { return !FImpl->Rows.empty(); }
// Can be empty although RowsLieInPlace is true, for instance when the file has the other byte
// order; ReadRow still serves such a file.
std::span<const std::uint16_t> TMappedTIFF::SamplesInPlace() const { return FImpl->Samples; }

TSaveFormat TMappedTIFF::SourceFormat() const { return SourceFormatOf(FImpl->File.Structure()); }
std::vector<TTIFFPage> TMappedTIFF::LoadPages() const { return FImpl->File.LoadPages(); }
bool TMappedTIFF::HasPages() const { return !FImpl->File.Structure().Pages.empty(); }

// Fills `row` with one whole row in the machine's byte order. The span must be exactly Width times
// SamplesPerPixel long; a shorter or longer one is refused.
void TMappedTIFF::ReadRow(std::int32_t y, std::span<std::uint16_t> row) const
{
    if (!RowsLieInPlace())
        throw std::logic_error("the rows of this file do not lie in place");
    const std::uint64_t rowWords = std::uint64_t(Width()) * std::uint64_t(SamplesPerPixel());
    if (y < 0 || std::uint64_t(y) >= FImpl->Rows.size() || row.size() != rowWords)
        throw std::out_of_range("row out of the image");
    // A read, not the mapping: a page fault costs more than the copy on some virtual machines.
    ReadExactly(FImpl->File.Handle(), row.data(), rowWords * 2, FImpl->Rows[std::size_t(y)]);
    if (IsBigEndian() != (std::endian::native == std::endian::big))
        for (std::uint16_t& sample : row)
            sample = SwapWord(sample);
}

// Only a hint to the system: it returns no data and ignores arguments it can't use. With first 10
// and step 4 it announces rows 10, 14, 18 and so on to the end of the image.
void TMappedTIFF::ReadRowsAhead(std::int32_t first, std::int32_t step) const noexcept
{
    // A step of zero would never end the loop below, and a negative one would turn into a huge
    // unsigned number.
    if (!RowsLieInPlace() || first < 0 || step <= 0)
        return;
    const std::uint64_t rowBytes = std::uint64_t(Width()) * std::uint64_t(SamplesPerPixel()) * 2;
    for (std::size_t y = std::size_t(first); y < FImpl->Rows.size(); y += std::size_t(step))
        platform::AdviseWillNeed(FImpl->File.Handle(), FImpl->Rows[y], rowBytes);
}

TSampleArray TMappedTIFF::LoadWords() const
{
    TSampleArray words(FImpl->File.SampleCount());
    AssembleStrips(FImpl->File.Handle(), FImpl->File.Structure(), words);
    return words;
}

bool TMappedTIFF::CutsInBands() const
{
    // Files with kept pages are left out because SaveRectInBands hands the writer no pages, and
    // they would be lost.
    return !RowsLieInPlace() && !HasPages() && DecodesInBands(FImpl->File.Structure());
}

void TMappedTIFF::SaveRectInBands(const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t RectWidth,
                                  std::int32_t RectHeight, const TTIFFTagList& ExtraTags,
                                  const std::vector<TNestedIFD>& NestedIFDs, const TSaveFormat& Format) const
{
    if (!CutsInBands())
        throw std::logic_error("this file is not cut in bands");
    // The sample span stays empty: the writer gets its samples from `bands`, and the rectangle
    // gives only sizes and position.
    const TSampleRect rect{{}, Width(), Height(), X, Y, RectWidth, RectHeight};
    TRectBands bands(FImpl->File.Handle(), FImpl->File.Structure(), rect);
    WriteBandedTIFF(FileName, rect, SamplesPerPixel(), IsBigEndian(), ExtraTags, NestedIFDs,
                    NormalizeSaveFormat(Format), bands, DefaultFileSystemCalls());
}

void TMappedTIFF::SaveRectAsTIFF(const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t RectWidth,
                                 std::int32_t RectHeight, const TTIFFTagList& ExtraTags,
                                 const std::vector<TNestedIFD>& NestedIFDs) const
{
    if (!RowsLieInPlace())
        throw std::logic_error("the rows of this file do not lie in place");
    const TSampleRect rect{{}, Width(), Height(), X, Y, RectWidth, RectHeight};
    // The new file is given the source's byte order, so the stored samples can be copied without
    // swapping.
    WriteTIFFFile(FileName, rect, FImpl->File.Handle(), FImpl->Rows, SamplesPerPixel(), IsBigEndian(), ExtraTags,
                  NestedIFDs, DefaultFileSystemCalls());
}

struct TMappedTIFF::TSteppedRows::TImpl {
    // Held by reference, so the mapped file must outlive the stepped rows.
    const TMappedTIFF& File;
    std::int32_t Step;
    std::uint64_t RowWords;
    std::vector<std::uint16_t> Words;  // the rows of the band, or the row read, or the whole image
    std::vector<std::uint64_t> Rows;   // of the band
    std::optional<TSegmentBands> Bands;
    TSampleArray Whole;

    // Picks one of three sources for good: single reads for rows in place, bands for segments that
    // decode separately, or the whole image in memory. The step is raised to at least 1, since
    // with 0 FromBand would fill a band with the same row.
    TImpl(const TMappedTIFF& file, std::int32_t step)
        : File(file), Step(std::max(1, step)),
          RowWords(std::uint64_t(file.Width()) * std::uint64_t(file.SamplesPerPixel()))
    {
        const TOpenedTIFF& opened = file.FImpl->File;
        if (file.RowsLieInPlace())
            Words.resize(std::size_t(RowWords));
        else if (DecodesInBands(opened.Structure()))
            Bands.emplace(opened.Handle(), opened.Structure(), 0, std::uint64_t(file.Width()));
        else
            Whole = file.LoadWords();  // plain planes or one large strip
    }

    // Serves a row from the decoded band, or decodes a new band that starts at `y`. With step 4
    // and height 100, a request for 0 collects rows 0, 4, 8 up to 96 if the band has room. Row 8
    // is then found at index 2, but row 6 isn't there and starts the band 6, 10, 14.
    std::span<const std::uint16_t> FromBand(std::uint64_t y)
    {
        // The binary search relies on Rows being in ascending order, as the loop below fills it.
        auto at = std::lower_bound(Rows.begin(), Rows.end(), y);
        if (at == Rows.end() || *at != y) {
            Rows.clear();
            const std::uint64_t height = std::uint64_t(File.Height());
            for (std::uint64_t row = y; row < height && Rows.size() < Bands->RowsPerBand(); row += std::uint64_t(Step))
                Rows.push_back(row);
            Words.resize(std::size_t(Rows.size() * RowWords));
            Bands->Read(Rows, Words.data());
            at = Rows.begin();
        }
        return {Words.data() + std::size_t(at - Rows.begin()) * RowWords, std::size_t(RowWords)};
    }
};

TMappedTIFF::TSteppedRows::TSteppedRows(const TMappedTIFF& file, std::int32_t step)
    : FImpl(std::make_unique<TImpl>(file, step))
{
}

TMappedTIFF::TSteppedRows::~TSteppedRows() = default;

// The span is good only until the next call, which may overwrite or reallocate Words.
std::span<const std::uint16_t> TMappedTIFF::TSteppedRows::Row(std::int32_t y)
{
    TImpl& impl = *FImpl;
    if (y < 0 || y >= impl.File.Height())
        throw std::out_of_range("row out of the image");
    if (impl.File.RowsLieInPlace()) {
        impl.File.ReadRow(y, impl.Words);
        return impl.Words;
    }
    if (impl.Bands)
        return impl.FromBand(std::uint64_t(y));
    // The product is taken in 64 bits because a large image can have more samples than an int can
    // count.
    return impl.Whole.span().subspan(std::size_t(std::uint64_t(y) * impl.RowWords), std::size_t(impl.RowWords));
}
