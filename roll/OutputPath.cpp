/*
 * Reads the byte-order mark of a scan, checks that a scan can still be seen, and builds the path
 * for a cropped file. Both OutputFilePath overloads turn on IsSameFolder: a crop bound for the
 * source's own folder gets the prefix and postfix, one bound elsewhere does not. Failures of the
 * platform calls become std::system_error carrying the path.
 */
#include "OutputPath.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "CropTIFFUnit.h"
#include "PlatformFiles.h"
#include "PlatformPaths.h"

namespace fs = std::filesystem;

namespace {
// Windows separates names with '/' and with its own '\'; elsewhere a '\' is
// part of a name.
constexpr std::string_view kSeparators = fs::path::preferred_separator == '/' ? "/" : "/\\";

// Owns one open handle for a scope, so IsBigEndianFile can throw midway and still close it;
// copying is deleted because two owners would close the same handle twice.
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const std::string& path)
    {
        if (const int error = platform::OpenForReading(path, FFile); error != 0)
            throw std::system_error(error, std::generic_category(), path);
    }
    ~TReadOnlyFile() { platform::Close(FFile); }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
    platform::TFileHandle Handle() const { return FFile; }

private:
    platform::TFileHandle FFile = platform::kNoFile;
};

// Gives a folder the form IsSameFolder compares. weakly_canonical resolves the part that exists
// and normalises the rest, so a folder not yet created can be compared too.
fs::path ResolvedFolder(const std::string& folder)
{
    // FolderOf gives "" for a bare file name, which means the current folder.
    const fs::path path = folder.empty() ? fs::path(".") : platform::PathFromUtf8(folder);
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
    // A read may deliver fewer bytes than asked, so it repeats until both are in; zero bytes means
    // the end of the file.
    while (got < sizeof(mark)) {
        std::size_t done = 0;
        if (const int error = platform::Read(file.Handle(), mark + got, sizeof(mark) - got, done); error != 0)
            throw std::system_error(error, std::generic_category(), path);
        if (done == 0)
            break;
        got += done;
    }
    if (got < sizeof(mark))
        throw ETIFFError("Файл слишком мал");
    return mark[0] == 0x4D && mark[1] == 0x4D;
}

void CheckSourceStillThere(const std::string& path)
{
    platform::TFileInfo info;
    if (const int error = platform::PathInfo(path, info); error != 0)
        throw std::system_error(error, std::generic_category(), path);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of(kSeparators);
    // The separator stays in the result, so "/a.tif" gives "/" and not "", which would mean the
    // current folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithTrailingSeparator(const std::string& folder)
{
    // An empty folder must stay empty: with "/" added, the current folder would become the root.
    if (folder.empty() || kSeparators.find(folder.back()) != std::string_view::npos)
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
    const fs::path source = platform::PathFromUtf8(inputFile);
    std::string name = platform::Utf8FromPath(source.filename());
    if (IsSameFolder(FolderOf(inputFile), outputFolder))
        name = prefix + platform::Utf8FromPath(source.stem()) + postfix + ".tif";
    return WithTrailingSeparator(outputFolder) + name;
}

std::string OutputFilePath(const std::string& inputFile, const std::string& outputFolder, const std::string& prefix,
                           const std::string& postfix, int frameNumber, int frameCount)
{
    if (frameCount <= 1)
        return OutputFilePath(inputFile, outputFolder, prefix, postfix);
    std::string number = std::to_string(frameNumber);
    // With 12 frames the width is 2, so frame 3 becomes "03" and the names sort in film order.
    const std::size_t width = std::to_string(frameCount).size();
    if (number.size() < width)
        number.insert(0, width - number.size(), '0');
    const std::string stem = platform::Utf8FromPath(platform::PathFromUtf8(inputFile).stem()) + "-" + number;
    const bool intoSourceFolder = IsSameFolder(FolderOf(inputFile), outputFolder);
    const std::string name = intoSourceFolder ? prefix + stem + postfix + ".tif" : stem + ".tif";
    return WithTrailingSeparator(outputFolder) + name;
}
