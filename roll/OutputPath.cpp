#include "OutputPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "CropTIFFUnit.h"

namespace fs = std::filesystem;

namespace {
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const std::string& path) : FDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (FDescriptor < 0)
            throw std::system_error(errno, std::generic_category(), path);
    }
    ~TReadOnlyFile() { ::close(FDescriptor); }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
    int Descriptor() const { return FDescriptor; }

private:
    int FDescriptor;
};

fs::path ResolvedFolder(const std::string& folder)
{
    const fs::path path = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        resolved = fs::absolute(path, error).lexically_normal();
    // "/a/b/" and "/a/b" name the same folder.
    return resolved.has_filename() ? resolved : resolved.parent_path();
}
}  // namespace

bool IsBigEndianFile(const std::string& path)
{
    TReadOnlyFile file(path);
    unsigned char mark[2] = {0, 0};
    std::size_t got = 0;
    while (got < sizeof(mark)) {
        const ssize_t n = ::read(file.Descriptor(), mark + got, sizeof(mark) - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), path);
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    if (got < sizeof(mark))
        throw ETIFFError("Файл слишком мал");
    return mark[0] == 0x4D && mark[1] == 0x4D;
}

void CheckSourceStillThere(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), path);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithTrailingSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

bool IsSameFolder(const std::string& first, const std::string& second)
{
    return ResolvedFolder(first) == ResolvedFolder(second);
}

std::string OutputFilePath(const std::string& inputFile, const std::string& outputFolder, const std::string& prefix,
                           const std::string& postfix)
{
    const fs::path source(inputFile);
    std::string name = source.filename().string();
    if (IsSameFolder(FolderOf(inputFile), outputFolder))
        name = prefix + source.stem().string() + postfix + ".tif";
    return WithTrailingSeparator(outputFolder) + name;
}

std::string OutputFilePath(const std::string& inputFile, const std::string& outputFolder, const std::string& prefix,
                           const std::string& postfix, int frameNumber, int frameCount)
{
    if (frameCount <= 1)
        return OutputFilePath(inputFile, outputFolder, prefix, postfix);
    std::string number = std::to_string(frameNumber);
    const std::size_t width = std::to_string(frameCount).size();
    if (number.size() < width)
        number.insert(0, width - number.size(), '0');
    const std::string stem = fs::path(inputFile).stem().string() + "-" + number;
    const bool intoSourceFolder = IsSameFolder(FolderOf(inputFile), outputFolder);
    const std::string name = intoSourceFolder ? prefix + stem + postfix + ".tif" : stem + ".tif";
    return WithTrailingSeparator(outputFolder) + name;
}
