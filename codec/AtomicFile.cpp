#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "PlatformProcess.h"

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int kMaxNameAttempts = 100;

#ifdef _WIN32
constexpr const char* kFolderSeparators = "/\\";
#else
constexpr const char* kFolderSeparators = "/";
#endif

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of(kFolderSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A hidden name no other writer picks by chance; creating it only where
// none exists catches the rest. vellora-trim reads the writer's process
// back out of it (trim/Temporaries.cpp).
std::string UniqueHiddenName()
{
    static std::atomic<unsigned> counter{0};
    char name[64];
    std::snprintf(name, sizeof name, ".vellora-%lld-%u-%08x.tmp", static_cast<long long>(platform::CurrentProcessId()),
                  ++counter, static_cast<unsigned>(platform::RandomWord()));
    return name;
}

}  // namespace

int TFileSystemCalls::CreateUnnamed(const std::string& folder, platform::TFileHandle& file)
{
    return platform::CreateUnnamed(folder, file);
}

int TFileSystemCalls::NameUnnamed(platform::TFileHandle file, const std::string& path)
{
    return platform::NameUnnamed(file, path);
}

int TFileSystemCalls::Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done)
{
    return platform::Write(file, data, size, done);
}

int TFileSystemCalls::WriteGathered(platform::TFileHandle file, const platform::TWritePart* parts, int count,
                                    std::size_t& done)
{
    return platform::WriteGathered(file, parts, count, done);
}

int TFileSystemCalls::WriteAt(platform::TFileHandle file, const void* data, std::size_t size, std::uint64_t offset,
                              std::size_t& done)
{
    return platform::WriteAt(file, data, size, offset, done);
}

int TFileSystemCalls::Flush(platform::TFileHandle file) { return platform::Flush(file); }

int TFileSystemCalls::ReplaceFile(const std::string& from, const std::string& to)
{
    return platform::ReplaceFile(from, to);
}

TFileSystemCalls& DefaultFileSystemCalls()
{
    static TFileSystemCalls calls;
    return calls;
}

// A plain create writes through a symbolic link into the file it names;
// the rename must replace that file too, not the link.
TAtomicFile::TAtomicFile(const std::string& targetPath, TFileSystemCalls& calls)
    : FCalls(calls), FTargetPath(platform::ResolveLink(targetPath)), FReportedPath(targetPath)
{
    const std::string folder = FolderOf(FTargetPath);
    const int error = FCalls.CreateUnnamed(folder.empty() ? "." : folder, FFile);
    if (error == EOPNOTSUPP)
        CreateNamedTemporary(folder);
    else if (error != 0)
        Fail(error);
    else
        FUnnamed = true;
    // A file replaced in place keeps its permissions, as it would if it
    // were written into.
    platform::CopyPermissions(FTargetPath, FFile);
}

void TAtomicFile::CreateNamedTemporary(const std::string& folder)
{
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = folder + UniqueHiddenName();
        const int error = platform::CreateNew(candidate, FFile);
        if (error == 0) {
            FTemporaryPath = std::move(candidate);
            return;
        }
        if (error != EEXIST)
            Fail(error);
    }
    Fail(EEXIST);
}

TAtomicFile::~TAtomicFile()
{
    if (!FCommitted)
        Discard();
}

void TAtomicFile::Write(const void* data, std::size_t size) { WriteAll(data, size, -1); }

void TAtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    WriteAll(data, size, static_cast<std::int64_t>(offset));
}

void TAtomicFile::WriteAll(const void* data, std::size_t size, std::int64_t at)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        std::size_t written = 0;
        const int error = at < 0 ? FCalls.Write(FFile, bytes, size, written)
                                 : FCalls.WriteAt(FFile, bytes, size, static_cast<std::uint64_t>(at), written);
        if (error != 0)
            Fail(error);
        if (written == 0)
            Fail(ENOSPC);  // a write that makes no progress would loop for ever
        bytes += written;
        size -= written;
        if (at >= 0)
            at += static_cast<std::int64_t>(written);
    }
}

void TAtomicFile::WriteGathered(platform::TWritePart* parts, int count)
{
    while (count > 0) {
        if (parts->Size == 0) {
            ++parts;
            --count;
            continue;
        }
        std::size_t written = 0;
        if (const int error = FCalls.WriteGathered(FFile, parts, count, written); error != 0)
            Fail(error);
        if (written == 0)
            Fail(ENOSPC);
        // A short write ends inside some part: skip what went out.
        while (count > 0 && written >= parts->Size) {
            written -= parts->Size;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->Data = static_cast<const unsigned char*>(parts->Data) + written;
            parts->Size -= written;
        }
    }
}

platform::TFileHandle TAtomicFile::OpenForReading() const
{
    platform::TFileHandle reader = platform::kNoFile;
    if (const int error = platform::ReopenForReading(FFile, FUnnamed ? std::string() : FTemporaryPath, reader))
        Fail(error);
    return reader;
}

void TAtomicFile::Commit()
{
    // Replacing a file: without the flush a crash right after the rename
    // could leave an empty file where the old one was.
    const bool replacing = platform::PathExists(FTargetPath);
    if (replacing)
        if (const int error = FCalls.Flush(FFile); error != 0)
            Fail(error);
    if (FUnnamed)
        CommitUnnamed(replacing);
    else
        CommitNamed();
    FCommitted = true;
}

// With no file to replace, the name appears together with the whole file.
// Otherwise the hidden name lives only between two system calls.
void TAtomicFile::CommitUnnamed(bool replacing)
{
    if (!replacing) {
        const int error = FCalls.NameUnnamed(FFile, FTargetPath);
        if (error == 0) {
            FTemporaryPath = FTargetPath;  // ours until the close succeeds
            CloseFile();
            return;
        }
        if (error != EEXIST)
            Fail(error);
        // Someone made the target meanwhile: replace it as any other.
    }
    LinkUnderHiddenName(FolderOf(FTargetPath));
    CommitNamed();
}

void TAtomicFile::LinkUnderHiddenName(const std::string& folder)
{
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = folder + UniqueHiddenName();
        const int error = FCalls.NameUnnamed(FFile, candidate);
        if (error == 0) {
            FTemporaryPath = std::move(candidate);
            return;
        }
        if (error != EEXIST)
            Fail(error);
    }
    Fail(EEXIST);
}

void TAtomicFile::CommitNamed()
{
    CloseFile();
    if (const int error = FCalls.ReplaceFile(FTemporaryPath, FTargetPath); error != 0)
        Fail(error);
}

// Delayed write errors show up here on some file systems.
void TAtomicFile::CloseFile()
{
    const platform::TFileHandle file = FFile;
    FFile = platform::kNoFile;
    if (const int error = platform::Close(file); error != 0)
        Fail(error);
}

void TAtomicFile::Fail(int error) const { throw std::system_error(error, std::generic_category(), FReportedPath); }

void TAtomicFile::Discard() noexcept
{
    if (FFile != platform::kNoFile) {
        platform::Close(FFile);
        FFile = platform::kNoFile;
    }
    if (!FTemporaryPath.empty())
        platform::RemoveFile(FTemporaryPath);
}
