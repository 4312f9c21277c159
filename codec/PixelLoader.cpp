// LoadTIFFAsWords: maps the file for the structure parse and reads the strips
// into one array of samples.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <system_error>

#include "CropTIFFUnit.h"
#include "Refuse.h"
#include "StripAssembly.h"
#include "TIFFReader.h"

namespace {

// 1,073,741,823 samples: just under 2 GiB of memory.
constexpr std::uint64_t kMaxSampleCount = 0x3FFFFFFF;

struct TMappedFile {
    int Handle = -1;
    void* View = nullptr;
    std::uint64_t Size = 0;
};

void UnmapFile(TMappedFile& file) noexcept
{
    if (file.View)
        ::munmap(file.View, file.Size);
    if (file.Handle >= 0)
        ::close(file.Handle);
    file = TMappedFile{};
}

[[noreturn]] void RaiseSystemError(TMappedFile& file)
{
    const int error = errno;
    UnmapFile(file);
    throw std::system_error(error, std::system_category());
}

// Opens read-only and maps the whole file. An empty file cannot be mapped
// and ends here with the system's error.
TMappedFile MapFile(const std::string& fileName)
{
    TMappedFile file;
    // O_NONBLOCK: a FIFO given as the file fails at the mapping instead of
    // blocking the load for ever; regular files ignore it.
    file.Handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.Handle < 0)
        RaiseSystemError(file);
    struct stat info {};
    if (::fstat(file.Handle, &info) != 0) {
        UnmapFile(file);
        Refuse("Не удалось получить размер файла");
    }
    file.Size = std::uint64_t(info.st_size);
    ::posix_fadvise(file.Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    void* view = ::mmap(nullptr, file.Size, PROT_READ, MAP_PRIVATE, file.Handle, 0);
    if (view == MAP_FAILED)
        RaiseSystemError(file);
    file.View = view;
    return file;
}

// Releases the mapping however the load ends.
class TMappedFileGuard {
public:
    explicit TMappedFileGuard(TMappedFile file) : FFile(file) {}
    ~TMappedFileGuard() { UnmapFile(FFile); }
    TMappedFileGuard(const TMappedFileGuard&) = delete;
    TMappedFileGuard& operator=(const TMappedFileGuard&) = delete;

    int Handle() const { return FFile.Handle; }
    std::uint64_t Size() const { return FFile.Size; }
    std::span<const std::uint8_t> Bytes() const { return {static_cast<const std::uint8_t*>(FFile.View), FFile.Size}; }

private:
    TMappedFile FFile;
};

bool FileExists(const std::string& fileName)
{
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

void TCropTIFF::LoadTIFFAsWords(const std::string& FileName, int& Width, int& Height, int& SamplesPerPixel,
                                std::uint16_t& PhotometricInterpretation, bool& isBigEndian, TSampleArray& PixelData)
{
    PixelData.reset();
    if (!FileExists(FileName))
        Refuse("Файл не найден: " + FileName);
    FAllTags.clear();
    FExifInteropTags.clear();

    const TMappedFileGuard file(MapFile(FileName));
    TFileStructure structure = ParseFileStructure(file.Bytes(), FOriginalHadRowsPerStrip);
    FAllTags = std::move(structure.Tags);
    FExifInteropTags = std::move(structure.ExifInteropTags);

    Width = structure.Width;
    Height = structure.Height;
    SamplesPerPixel = structure.SamplesPerPixel;
    PhotometricInterpretation = structure.PhotometricInterpretation;
    isBigEndian = structure.IsBigEndian;

    const std::uint64_t sampleCount = std::uint64_t(Width) * std::uint64_t(Height) * std::uint64_t(SamplesPerPixel);
    if (sampleCount > kMaxSampleCount)
        Refuse("Изображение слишком большое");
    CheckStripLayout(structure, sampleCount, file.Size());

    PixelData = TSampleArray(sampleCount);
    AssembleStrips(file.Handle(), structure, PixelData);
}
