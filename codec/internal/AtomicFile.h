#pragma once
// Writing a file so that a failure never destroys what was there. The bytes
// go to a file without a name in the target's folder, which is named only
// once it is complete: straight as the target when there is none, else
// under a hidden name that a rename puts over the target. A process killed
// while writing leaves nothing behind. Where the file system cannot make a
// file without a name, a hidden temporary file takes its place, removed
// again on any failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformFiles.h"

// The system calls the output goes through, as the platform answers them:
// 0 or an errno value. Tests override them to fail at a chosen byte, on the
// flush, on the naming or on the rename, or to take the path of a file
// system without unnamed files.
class TFileSystemCalls {
public:
    virtual ~TFileSystemCalls() = default;
    // An unnamed file in `folder`; EOPNOTSUPP where there are none.
    virtual int CreateUnnamed(const std::string& folder, platform::TFileHandle& file);
    // Gives the unnamed `file` the name `path`; EEXIST when it is taken.
    virtual int NameUnnamed(platform::TFileHandle file, const std::string& path);
    virtual int Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done);
    virtual int WriteGathered(platform::TFileHandle file, const platform::TWritePart* parts, int count,
                              std::size_t& done);
    // Writes at `offset` without moving the file position.
    virtual int WriteAt(platform::TFileHandle file, const void* data, std::size_t size, std::uint64_t offset,
                        std::size_t& done);
    virtual int Flush(platform::TFileHandle file);
    virtual int ReplaceFile(const std::string& from, const std::string& to);
    // Whether the writer reads a file back and compares it before naming
    // it; only a measurement of the bare write turns that off.
    virtual bool ReadsBackBeforeNaming() const { return true; }
};

TFileSystemCalls& DefaultFileSystemCalls();

class TAtomicFile {
public:
    // Creates the file with the mode a plain create would give (0666 less
    // the umask), or the permissions of the file it replaces. Throws
    // std::system_error with the OS message.
    explicit TAtomicFile(const std::string& targetPath, TFileSystemCalls& calls = DefaultFileSystemCalls());
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    // Closes and removes whatever was written unless Commit succeeded.
    ~TAtomicFile();

    // Appends all bytes or throws std::system_error.
    void Write(const void* data, std::size_t size);
    // Appends the parts in order; `parts` is used up as they are written.
    void WriteGathered(platform::TWritePart* parts, int count);

    // Writes over bytes already written (a header completed last).
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // A new handle that reads the file written so far through the file
    // system, to prove it before it is named; the caller closes it.
    platform::TFileHandle OpenForReading() const;

    // Flushes the data to disk when an existing file is replaced, then
    // names the file as the target.
    void Commit();

    // Empty while the file has no name.
    const std::string& TemporaryPath() const { return FTemporaryPath; }
    bool IsUnnamed() const { return FUnnamed; }

private:
    // All bytes at the file position (`at` < 0) or at `at`.
    void WriteAll(const void* data, std::size_t size, std::int64_t at);
    void CreateNamedTemporary(const std::string& folder);
    void CommitUnnamed(bool replacing);
    void CommitNamed();
    void CloseFile();
    void LinkUnderHiddenName(const std::string& folder);
    [[noreturn]] void Fail(int error) const;
    void Discard() noexcept;

    TFileSystemCalls& FCalls;
    std::string FTargetPath;     // what the rename replaces
    std::string FReportedPath;   // what error messages name
    std::string FTemporaryPath;  // the hidden name, once the file has one
    platform::TFileHandle FFile = platform::kNoFile;
    bool FUnnamed = false;
    bool FCommitted = false;
};
