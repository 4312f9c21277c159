#pragma once
// Writing a file so that a failure never destroys what was there: the bytes
// go to a hidden temporary file in the target's folder, which replaces the
// target by a rename only once it is complete. Until then the target is
// untouched; on any failure the temporary file is removed again.
#include <sys/types.h>

#include <cstddef>
#include <string>

// The system calls the output goes through. Tests override them to fail at
// a chosen byte, on the flush or on the rename.
class TFileSystemCalls {
public:
    virtual ~TFileSystemCalls() = default;
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Rename(const char* from, const char* to);
};

TFileSystemCalls& DefaultFileSystemCalls();

class TAtomicFile {
public:
    // Creates the temporary file with the mode a plain create would give
    // (0666 less the umask), or the permissions of the file it replaces.
    // Throws std::system_error with the OS message.
    explicit TAtomicFile(const std::string& targetPath, TFileSystemCalls& calls = DefaultFileSystemCalls());
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~TAtomicFile();

    // Appends all bytes or throws std::system_error.
    void Write(const void* data, std::size_t size);

    // Flushes the data to disk when an existing file is replaced, closes the
    // temporary file and renames it over the target.
    void Commit();

    const std::string& TemporaryPath() const { return FTemporaryPath; }

private:
    [[noreturn]] void Fail(int error) const;
    void Discard() noexcept;

    TFileSystemCalls& FCalls;
    std::string FTargetPath;     // what the rename replaces
    std::string FReportedPath;   // what error messages name
    std::string FTemporaryPath;
    int FDescriptor = -1;
    bool FCommitted = false;
};
