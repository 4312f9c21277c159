// Cutting a rectangle out of a file without decoding it: the rows go from
// the source file straight into the new file.
#include <bit>
#include <stdexcept>

#include "ByteReader.h"
#include "CropTIFFUnit.h"
#include "OpenedTIFF.h"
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
    if (rowWords == 0)
        return {};
    std::vector<std::uint64_t> rows;
    rows.reserve(s.Height);
    std::uint64_t stripStart = 0;  // the strip's first sample in the stream
    for (std::size_t i = 0; i < s.StripOffsets.size() && rows.size() < s.Height; ++i) {
        const std::uint64_t stripEnd = stripStart + s.StripByteCounts[i] / 2;
        for (std::uint64_t rowStart = rows.size() * rowWords; rows.size() < s.Height && rowStart < stripEnd;
             rowStart += rowWords) {
            if (rowStart + rowWords > stripEnd)
                return {};  // the row goes on in the next strip
            rows.push_back(s.StripOffsets[i] + (rowStart - stripStart) * 2);
        }
        stripStart = stripEnd;
    }
    return rows.size() == s.Height ? rows : std::vector<std::uint64_t>{};
}

bool RowsFollowEachOther(const std::vector<std::uint64_t>& rows, std::uint64_t rowBytes)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i] != rows[i - 1] + rowBytes)
            return false;
    return true;
}

}  // namespace

struct TMappedTIFF::TImpl {
    bool HadRowsPerStrip = false;
    TOpenedTIFF File;
    TTIFFTagList Tags, ExifInteropTags;
    std::vector<std::uint64_t> Rows;  // where each row starts in the file
    std::span<const std::uint16_t> Samples;

    explicit TImpl(const std::string& fileName) : File(fileName, HadRowsPerStrip)
    {
        TFileStructure& s = File.Structure();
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

TMappedTIFF::~TMappedTIFF() = default;

int TMappedTIFF::Width() const { return FImpl->File.Structure().Width; }
int TMappedTIFF::Height() const { return FImpl->File.Structure().Height; }
int TMappedTIFF::SamplesPerPixel() const { return FImpl->File.Structure().SamplesPerPixel; }
std::uint16_t TMappedTIFF::Photometric() const { return FImpl->File.Structure().PhotometricInterpretation; }
bool TMappedTIFF::IsBigEndian() const { return FImpl->File.Structure().IsBigEndian; }
const TTIFFTagList& TMappedTIFF::GetAllTags() const { return FImpl->Tags; }
const TTIFFTagList& TMappedTIFF::GetExifInteropTags() const { return FImpl->ExifInteropTags; }
bool TMappedTIFF::RowsLieInPlace() const { return !FImpl->Rows.empty(); }
std::span<const std::uint16_t> TMappedTIFF::SamplesInPlace() const { return FImpl->Samples; }

TSaveFormat TMappedTIFF::SourceFormat() const { return SourceFormatOf(FImpl->File.Structure()); }
std::vector<TTIFFPage> TMappedTIFF::LoadPages() const { return FImpl->File.LoadPages(); }
bool TMappedTIFF::HasPages() const { return !FImpl->File.Structure().Pages.empty(); }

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

void TMappedTIFF::ReadRowsAhead(std::int32_t first, std::int32_t step) const noexcept
{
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

void TMappedTIFF::SaveRectAsTIFF(const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t RectWidth,
                                 std::int32_t RectHeight, const TTIFFTagList& ExtraTags,
                                 const std::vector<TNestedIFD>& NestedIFDs) const
{
    if (!RowsLieInPlace())
        throw std::logic_error("the rows of this file do not lie in place");
    const TSampleRect rect{{}, Width(), Height(), X, Y, RectWidth, RectHeight};
    WriteTIFFFile(FileName, rect, FImpl->File.Handle(), FImpl->Rows, SamplesPerPixel(), IsBigEndian(), ExtraTags,
                  NestedIFDs, DefaultFileSystemCalls());
}
