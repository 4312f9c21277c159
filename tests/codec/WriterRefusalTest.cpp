// Refusals come before the file exists: nothing is created or changed.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <functional>

#include "CropTIFFUnit.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

const std::vector<std::uint8_t> kOldContent = {'o', 'l', 'd'};

// Address space that reads as zeros and costs no memory until touched;
// lets a test offer gigabytes of samples that a refusal never reads.
class TZeroSamples {
public:
#if defined(_WIN32)
    // Committed pages are zeros too, and cost memory only once touched.
    explicit TZeroSamples(std::size_t count) : FBytes(count * 2)
    {
        FData = VirtualAlloc(nullptr, FBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
        // A throwing constructor never reaches the destructor, so the failed allocation is not
        // released.
        if (FData == nullptr)
            throw std::runtime_error("VirtualAlloc failed");
    }
    // MEM_RELEASE demands a size of 0 and the base address that VirtualAlloc returned.
    ~TZeroSamples() { VirtualFree(FData, 0, MEM_RELEASE); }
#else
    explicit TZeroSamples(std::size_t count) : FBytes(count * 2)
    {
        FData = mmap(nullptr, FBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // mmap reports failure as MAP_FAILED, which is not a null pointer.
        if (FData == MAP_FAILED)
            throw std::runtime_error("mmap failed");
    }
    ~TZeroSamples() { munmap(FData, FBytes); }
#endif
    // The span points into the mapping and is valid only while this object lives. FBytes / 2 turns
    // the byte size back into the sample count.
    std::span<const std::uint16_t> Span() const { return {static_cast<const std::uint16_t*>(FData), FBytes / 2}; }

private:
    std::size_t FBytes;
    void* FData;
};

// Save takes the path as a parameter so that one case can run against both a new and an existing
// file.
struct TRefusalCase {
    const char* Message;
    std::function<void(const std::string& path)> Save;
};

// The sample count is given apart from the dimensions, so a case can offer a length that does not
// match them.
void SaveSmall(const std::string& path, int width, int height, int samples, std::size_t count)
{
    const std::vector<std::uint16_t> pixels(count, 0);
    TCropTIFF().SaveWordsAsTIFF(path, width, height, samples, pixels, false, {}, {});
}

// Type 7 has one byte per element, so Count is also the size of the value in bytes.
std::vector<TTIFFTag> UndefinedOf(std::uint32_t count)
{
    TTIFFTag tag;
    tag.TagID = 50000;
    tag.DataType = 7;
    tag.Count = count;
    tag.RawData.assign(count, 0x5A);
    return {tag};
}

// 65535 × 32767 samples end 262 KiB below 4 GiB; 65535 × 32769 pass it.
constexpr int kWide = 65535;
// As 16-bit samples this is 4,294,770,690 bytes, which leaves 196,606 bytes below 4 GiB for
// everything else in the file.
constexpr std::size_t kJustBelowLimit = std::size_t(kWide) * 32767;
// Twice this count is 4,295,032,830 bytes, 65,534 past 4 GiB, so the pixels alone are too many.
constexpr std::size_t kJustAboveLimit = std::size_t(kWide) * 32769;

const std::vector<TRefusalCase>& RefusalCases()
{
    // The length cases offer 17 samples where 3 * 2 * 3 = 18 are due, and one sample for three
    // sizes whose product needs 93 bits, so a product wrapped to 64 bits must not let it through.
    // The two cases over 65535 pixels pass a matching length, which leaves the dimension as the
    // only reason to refuse.
    static const std::vector<TRefusalCase> cases = {
        {"Ширина должна быть > 0", [](const std::string& p) { SaveSmall(p, 0, 1, 1, 0); }},
        {"Высота должна быть > 0", [](const std::string& p) { SaveSmall(p, 1, -1, 1, 0); }},
        {"SamplesPerPixel должно быть > 0", [](const std::string& p) { SaveSmall(p, 1, 1, 0, 0); }},
        {"Несоответствие длины PixelData", [](const std::string& p) { SaveSmall(p, 3, 2, 3, 17); }},
        {"Несоответствие длины PixelData",
         [](const std::string& p) { SaveSmall(p, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 1); }},
        {"Размер изображения больше 65535 пикселей не поддерживается",
         [](const std::string& p) { SaveSmall(p, 65536, 1, 1, 65536); }},
        {"Размер изображения больше 65535 пикселей не поддерживается",
         [](const std::string& p) { SaveSmall(p, 1, 70000, 1, 70000); }},
        {"Изображение слишком велико для формата TIFF.",
         [](const std::string& p) {
             const TZeroSamples samples(kJustAboveLimit);
             TCropTIFF().SaveWordsAsTIFF(p, kWide, 32769, 1, samples.Span(), false, {}, {});
         }},
        // The pixel data fits; an out-of-line value behind it would not.
        {"Изображение слишком велико для формата TIFF.",
         [](const std::string& p) {
             // The value of 300,000 bytes is larger than the 196,606 left behind the pixels.
             const TZeroSamples samples(kJustBelowLimit);
             TCropTIFF().SaveWordsAsTIFF(p, kWide, 32767, 1, samples.Span(), true, UndefinedOf(300000), {});
         }},
        // So would the entries of a sub-directory behind a value that fits.
        {"Изображение слишком велико для формата TIFF.",
         [](const std::string& p) {
             // The 196,000 byte value leaves 606 bytes at most, while the 100 entries of the
             // second directory take 12 bytes each, 1,200 in all.
             const TZeroSamples samples(kJustBelowLimit);
             const std::vector<TNestedIFD> nested = {{34665, UndefinedOf(196000)},
                                                     {34853, TTIFFTagList(100, UndefinedOf(1)[0])}};
             TCropTIFF().SaveWordsAsTIFF(p, kWide, 32767, 1, samples.Span(), false, {}, nested);
         }},
    };
    return cases;
}

}  // namespace

TEST(WriterRefusal, NothingIsCreatedOrChanged)
{
    for (const TRefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.Message);
        TScratchFolder folder;
        const std::string fresh = folder.File("new.tif");
        const std::string existing = folder.File("old.tif");
        WriteFileBytes(existing, kOldContent);

        for (const std::string& path : {fresh, existing}) {
            try {
                c.Save(path);
                ADD_FAILURE() << "no refusal";
            } catch (const ETIFFError& error) {
                EXPECT_EQ(error.Message(), c.Message);
                EXPECT_EQ(error.KindName(), "ETIFFError");
            }
        }
        // The list must hold the old file alone: neither new.tif nor a temporary file may remain
        // from either attempt.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.tif"});
        EXPECT_EQ(ReadFileBytes(existing), kOldContent);
    }
}

// The largest sizes that still fit are planned, not refused.
TEST(WriterRefusal, LimitsThemselvesAreAccepted)
{
    TScratchFolder folder;
    EXPECT_NO_THROW(SaveSmall(folder.File("wide.tif"), 65535, 1, 1, 65535));
    // The 14 bytes are the 8 byte header, the 2 byte entry count and the 4 byte link to the next
    // directory. With four entries and 131,070 bytes of pixels the file has 131,132 bytes.
    EXPECT_EQ(ReadFileBytes(folder.File("wide.tif")).size(), 14u + 4u * 12u + 2u * 65535u);
}
