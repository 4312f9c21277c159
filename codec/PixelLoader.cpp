// LoadTIFFAsWords: maps the file for the structure parse and reads the strips
// into one array of samples, and the later pages of the image's size.
#include <cerrno>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "CropTIFFUnit.h"
#include "OpenedTIFF.h"
#include "Refuse.h"
#include "StripAssembly.h"

namespace {

// 1,073,741,823 samples: just under 2 GiB of memory, the image and its
// pages together.
constexpr std::uint64_t kMaxSampleCount = 0x3FFFFFFF;
// NewSubfileType bit 2: the page is a transparency mask.
constexpr std::uint32_t kTransparencyMaskBit = 4;
constexpr std::uint16_t kPhotometricMask = 4;

std::uint64_t SampleCountOf(const TFileStructure& s)
{
    return std::uint64_t(s.Width) * std::uint64_t(s.Height) * std::uint64_t(s.SamplesPerPixel);
}

// A mask says where the image is, not how bright: inverted, it would mark
// the other pixels. Any other page (an infrared scan) holds image samples.
bool InvertsWithImage(const TFileStructure& page)
{
    return (page.NewSubfileType & kTransparencyMaskBit) == 0 && page.PhotometricInterpretation != kPhotometricMask;
}

}  // namespace

void RefuseMissingFile(const std::string& fileName)
{
    platform::TFileInfo info;
    if (platform::PathInfo(fileName, info) != 0 || info.IsFolder)
        Refuse("Файл не найден: " + fileName);
}

TOpenedTIFF::TOpenedTIFF(const std::string& fileName, bool& originalHadRowsPerStrip)
{
    // A FIFO given as the file opens without waiting for a writer, so it is
    // refused below instead of blocking the load for ever.
    if (const int error = platform::OpenForReading(fileName, FHandle); error != 0)
        RaiseSystemError(error);
    platform::TFileInfo info;
    if (platform::InfoOf(FHandle, info) != 0) {
        Close();
        Refuse("Не удалось получить размер файла");
    }
    FSize = info.Size;
    platform::AdviseSequential(FHandle);
    // An empty file, or a FIFO, has nothing to map and ends here with the
    // error a mapping of it gives on Linux.
    if (FSize == 0)
        RaiseSystemError(EINVAL);
    if (const int error = platform::MapForReading(FHandle, FSize, false, FView); error != 0)
        RaiseSystemError(error);
    try {
        FStructure = ParseFileStructure(Bytes(), originalHadRowsPerStrip);
    } catch (...) {
        Close();
        throw;
    }
    FSampleCount = SampleCountOf(FStructure);
}

TSaveFormat SourceFormatOf(const TFileStructure& structure)
{
    TSaveFormat format;
    format.BitsPerSample = structure.BitsPerSample;
    format.Compression = structure.Compression == kCompressionOldDeflate ? kCompressionDeflate : structure.Compression;
    format.Predictor = structure.Predictor;
    return format;
}

void TOpenedTIFF::CheckPages()
{
    std::vector<TFileStructure> kept;
    std::uint64_t samples = FSampleCount;
    for (TFileStructure& page : FStructure.Pages) {
        const std::uint64_t count = SampleCountOf(page);
        if (samples + count > kMaxSampleCount)
            continue;
        try {
            CheckStripLayout(page, count, FSize);
        } catch (const ETIFFError&) {
            continue;
        }
        samples += count;
        kept.push_back(std::move(page));
    }
    FStructure.Pages = std::move(kept);
}

std::vector<TTIFFPage> TOpenedTIFF::LoadPages() const
{
    std::vector<TTIFFPage> pages;
    for (const TFileStructure& s : FStructure.Pages) {
        TSampleArray words(SampleCountOf(s));
        try {
            AssembleStrips(FHandle, s, words);
        } catch (const ETIFFError&) {
            continue;
        }
        TTIFFPage page;
        page.Tags = s.Tags;
        page.SamplesPerPixel = s.SamplesPerPixel;
        page.Photometric = s.PhotometricInterpretation;
        page.Format = SourceFormatOf(s);
        page.InvertsWithImage = InvertsWithImage(s);
        page.Words = std::make_shared<const TSampleArray>(std::move(words));
        pages.push_back(std::move(page));
    }
    return pages;
}

void TOpenedTIFF::CheckSamples() const
{
    if (FSampleCount > kMaxSampleCount)
        Refuse("Изображение слишком большое");
    CheckStripLayout(FStructure, FSampleCount, FSize);
}

TOpenedTIFF::~TOpenedTIFF() { Close(); }

void TOpenedTIFF::Close() noexcept
{
    FView = platform::TMappedView();
    if (FHandle != platform::kNoFile)
        platform::Close(FHandle);
    FHandle = platform::kNoFile;
}

void TOpenedTIFF::RaiseSystemError(int error)
{
    Close();
    throw std::system_error(error, std::generic_category());
}

void TCropTIFF::LoadTIFFAsWords(const std::string& FileName, int& Width, int& Height, int& SamplesPerPixel,
                                std::uint16_t& PhotometricInterpretation, bool& isBigEndian, TSampleArray& PixelData)
{
    PixelData.reset();
    RefuseMissingFile(FileName);
    FAllTags.clear();
    FExifInteropTags.clear();
    FSourceFormat = {};
    FPages.clear();

    TOpenedTIFF file(FileName, FOriginalHadRowsPerStrip);
    TFileStructure& structure = file.Structure();
    FAllTags = std::move(structure.Tags);
    FExifInteropTags = std::move(structure.ExifInteropTags);

    Width = structure.Width;
    Height = structure.Height;
    SamplesPerPixel = structure.SamplesPerPixel;
    PhotometricInterpretation = structure.PhotometricInterpretation;
    isBigEndian = structure.IsBigEndian;
    FSourceFormat = SourceFormatOf(structure);

    file.CheckSamples();
    file.CheckPages();
    PixelData = TSampleArray(file.SampleCount());
    AssembleStrips(file.Handle(), structure, PixelData);
    FPages = file.LoadPages();
}
