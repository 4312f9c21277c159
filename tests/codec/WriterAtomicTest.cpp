// Writing never destroys data: whatever fails, the target stays as it was
// and no temporary file remains; only a complete file replaces it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "TIFFWriter.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

// Eight bytes that are no TIFF header, so an untouched target cannot be mistaken for a written
// file.
const std::vector<std::uint8_t> kOldContent = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// The system calls of the real output, with faults on request.
class TFaultyCalls : public TPartByPartCalls {
public:
    bool Unnamed = true;                        // false: a file system without unnamed files
    // The limit counts bytes over the whole life of the object, not per file. At the default it is
    // out of reach.
    std::uint64_t FailAfterBytes = UINT64_MAX;  // then every write fails with ENOSPC
    bool ThrowInsteadOfFailing = false;         // ... or throws, as a shortage of memory would
    std::size_t MaxBytesPerCall = SIZE_MAX;     // short writes, as pipes and signals cause
    // In this field and the next two, 0 lets the real call through; another value is returned in
    // place of making the call.
    int ReplaceError = 0;
    int NamingError = 0;
    int FlushError = 0;
    // Counts failed flushes too, because it goes up before the error is chosen.
    int FlushCalls = 0;
    std::uint64_t Written = 0;

    // Lets exactly FailAfterBytes bytes through and fails on the next call. With a limit of 10 and
    // requests of 8 bytes, the first writes 8, the second is cut to 2, and the third fails.
    int Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done) override
    {
        if (Written >= FailAfterBytes) {
            if (ThrowInsteadOfFailing)
                throw std::bad_alloc();
            return ENOSPC;
        }
        // The subtraction cannot wrap, since the check above has left with Written at or past the
        // limit. A cut request reports success with a smaller done, so the caller has to come back
        // for the rest.
        const std::size_t part = std::min<std::uint64_t>({size, MaxBytesPerCall, FailAfterBytes - Written});
        const int error = TFileSystemCalls::Write(file, data, part, done);
        if (error == 0)
            Written += done;
        return error;
    }
    int CreateUnnamed(const std::string& folder, platform::TFileHandle& file) override
    {
        // EOPNOTSUPP is what Linux reports when a file system cannot make unnamed files, so the
        // writer has to fall back on a temporary file with a name.
        return Unnamed ? TFileSystemCalls::CreateUnnamed(folder, file) : EOPNOTSUPP;
    }
    int NameUnnamed(platform::TFileHandle file, const std::string& path) override
    {
        return NamingError != 0 ? NamingError : TFileSystemCalls::NameUnnamed(file, path);
    }
    int Flush(platform::TFileHandle file) override
    {
        ++FlushCalls;
        return FlushError != 0 ? FlushError : TFileSystemCalls::Flush(file);
    }
    int ReplaceFile(const std::string& from, const std::string& to) override
    {
        return ReplaceError != 0 ? ReplaceError : TFileSystemCalls::ReplaceFile(from, to);
    }
};

// A file with every part: header, directory, pixels, out-of-line values,
// and two sub-directories with values of their own.
struct TSample {
    // Pixels is sized once, from these defaults: 4 * 3 * 3 = 36 samples, or 72 bytes. A test that
    // changes a dimension must assign Pixels anew to match.
    int Width = 4, Height = 3, Samples = 3;
    std::vector<std::uint16_t> Pixels;
    TTIFFTagList Extra = {TextTag(270, "Scan 0001"), OutOfLineTag(282, 5, 1, {0, 0, 1, 44, 0, 0, 0, 1}),
                          InlineTag(258, 3, 1, 16)};
    // Both directories mix an inline value with a text too long for the entry, so a fault can also
    // strike while values of a sub-directory are written.
    std::vector<TNestedIFD> Nested = {{34665, {TextTag(36867, "2024:05:06 07:08:09"), InlineTag(41729, 7, 1, 1)}},
                                      {34853, {InlineTag(0, 1, 4, 0x00000302), TextTag(18, "WGS-84")}}};

    // Members are initialised in the order of declaration, so the three dimensions already hold
    // their values here.
    TSample() : Pixels(std::size_t(Width) * Height * Samples)
    {
        // The samples run from 0x1234 to 0x3557 without repeating, and the two bytes of each
        // differ, so a lost, moved or wrongly swapped sample shows up.
        for (std::size_t i = 0; i < Pixels.size(); ++i)
            Pixels[i] = static_cast<std::uint16_t>(0x0101 * i + 0x1234);
    }

    // The calls are taken by reference, so the test can read their counters after the save.
    void Save(const std::string& path, bool bigEndian, TFileSystemCalls& calls) const
    {
        WriteTIFFFile(path, Width, Height, Samples, Pixels, bigEndian, Extra, Nested, calls);
    }
};

// Gives the bytes of a save without faults. It uses default calls, hence an unnamed file, whatever
// the parameter of the running test; the content must not depend on that path.
std::vector<std::uint8_t> ReferenceBytes(const TSample& sample, bool bigEndian)
{
    TScratchFolder folder;
    TFaultyCalls calls;
    sample.Save(folder.File("reference.tif"), bigEndian, calls);
    return ReadFileBytes(folder.File("reference.tif"));
}

// The same text that std::system_error appends to its message for this code, so tests can look for
// it without fixing the wording.
std::string OSMessage(int error) { return std::system_category().message(error); }

}  // namespace

class WriterAtomicPaths : public testing::TestWithParam<bool> {
protected:
    // Each save gets its own object from here, because Written and FlushCalls are not reset
    // between saves.
    TFaultyCalls Calls() const
    {
        TFaultyCalls calls;
        calls.Unnamed = GetParam();
        return calls;
    }
};

INSTANTIATE_TEST_SUITE_P(Files, WriterAtomicPaths, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Unnamed" : "NamedTemporary"); });

// Tries each byte of the file as the point of failure, in both byte orders, over an existing
// target and for a new one. The sample is kept small because this means several saves per byte.
TEST_P(WriterAtomicPaths, FailureAtAnyByteLeavesTheTargetAsItWas)
{
    const TSample sample;
    for (const bool bigEndian : {false, true}) {
        const std::size_t size = ReferenceBytes(sample, bigEndian).size();
        // Seven bytes per call do not line up with the 12-byte entries, so short writes end in the
        // middle of fields and the writer must resume there.
        for (const std::size_t maxPerCall : {SIZE_MAX, std::size_t(7)}) {
            TScratchFolder folder;
            const std::string existing = folder.File("scan.tif");
            const std::string fresh = folder.File("new.tif");
            WriteFileBytes(existing, kOldContent);
            // The limit stays below size. At size itself the whole file would fit and the save
            // would succeed.
            for (std::uint64_t failAt = 0; failAt < size; ++failAt) {
                SCOPED_TRACE(testing::Message() << (bigEndian ? "MM" : "II") << " failing at byte " << failAt
                                                << " writing at most " << maxPerCall);
                for (const std::string& path : {existing, fresh}) {
                    TFaultyCalls calls = Calls();
                    // At 0 the very first write fails, before a byte is stored.
                    calls.FailAfterBytes = failAt;
                    calls.MaxBytesPerCall = maxPerCall;
                    try {
                        sample.Save(path, bigEndian, calls);
                        ADD_FAILURE() << "no failure";
                    } catch (const std::system_error& error) {
                        EXPECT_EQ(error.code().value(), ENOSPC);
                    }
                }
                // One check serves both paths: scan.tif must still be there, while new.tif and any
                // temporary file must not. ASSERT ends the sweep at once, as later rounds would
                // start from a damaged folder.
                ASSERT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});
                ASSERT_EQ(ReadFileBytes(existing), kOldContent);
            }
        }
    }
}

TEST_P(WriterAtomicPaths, FailureInsideLargeSwappedPixelData)
{
    TSample sample;
    sample.Width = 1200;
    sample.Height = 1000;
    sample.Pixels.assign(std::size_t(1200) * 1000 * 3, 0xABCD);  // 7.2 MB, two swap chunks
    TScratchFolder folder;
    const std::string existing = folder.File("scan.tif");
    WriteFileBytes(existing, kOldContent);
    // The limits are 4194304 and 5000000 bytes, both inside the 7200000 bytes of pixels. The save
    // is big-endian, so a little-endian machine has to swap these samples in chunks before writing
    // them.
    for (const std::uint64_t failAt : {std::uint64_t(4) << 20, std::uint64_t(5000000)}) {
        TFaultyCalls calls = Calls();
        calls.FailAfterBytes = failAt;
        EXPECT_THROW(sample.Save(existing, true, calls), std::system_error);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});
        EXPECT_EQ(ReadFileBytes(existing), kOldContent);
    }
}

// Covers faults that come after the last byte is written, and an exception that is not an OS
// error. The target must survive these just as it survives a failed write.
TEST_P(WriterAtomicPaths, FailedFlushRenameOrExceptionKeepsTheTarget)
{
    struct TCase {
        const char* Name;
        // A plain function pointer is enough because the lambdas capture nothing. It adds its
        // fault to calls that already carry the parameter's choice of temporary file.
        void (*Arrange)(TFaultyCalls&);
        int ExpectedError;  // 0: the exception is not an OS error
    };
    const TCase cases[] = {
        {"rename", [](TFaultyCalls& c) { c.ReplaceError = EACCES; }, EACCES},
        {"flush", [](TFaultyCalls& c) { c.FlushError = EIO; }, EIO},
        {"naming", [](TFaultyCalls& c) { c.NamingError = ENOSPC; }, ENOSPC},
        {"exception while writing",
         [](TFaultyCalls& c) {
             // The sample's first directory has nine entries and ends at 14 + 9 * 12 = 122, so
             // byte 100 lies within it.
             c.FailAfterBytes = 100;
             c.ThrowInsteadOfFailing = true;
         },
         0},
    };
    const TSample sample;
    for (const TCase& c : cases) {
        // With a named temporary file NameUnnamed is not reached, so the fault would not strike
        // and the save would succeed. The std::string makes this a comparison of text, not of
        // addresses.
        if (c.Name == std::string("naming") && !GetParam())
            continue;  // a named temporary file needs no naming
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        const std::string existing = folder.File("scan.tif");
        WriteFileBytes(existing, kOldContent);
        TFaultyCalls calls = Calls();
        c.Arrange(calls);
        try {
            sample.Save(existing, false, calls);
            ADD_FAILURE() << "no failure";
        } catch (const std::system_error& error) {
            // In the exception case ExpectedError is 0, so an OS error arriving here instead fails
            // the test.
            EXPECT_EQ(error.code().value(), c.ExpectedError);
            // The message has to carry the path the caller gave, together with the system's text
            // for the error.
            EXPECT_NE(std::string(error.what()).find(existing), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(OSMessage(c.ExpectedError)), std::string::npos);
        } catch (const std::bad_alloc&) {
            // The original exception must come through unchanged; a bad_alloc in one of the OS
            // error cases fails here.
            EXPECT_EQ(c.ExpectedError, 0);
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});
        EXPECT_EQ(ReadFileBytes(existing), kOldContent);
    }
}

TEST_P(WriterAtomicPaths, CompleteFileReplacesTargetFlushedOnlyWhenReplacing)
{
    const TSample sample;
    const std::vector<std::uint8_t> reference = ReferenceBytes(sample, true);
    TScratchFolder folder;
    const std::string path = folder.File("scan.tif");
    // With this mask a plain create with mode 0666 gives 0640: the group loses write and others
    // lose everything. It applies to the whole process, so it is put back below.
    const mode_t previousMask = umask(027);

    // The mask 07777 drops the file type from st_mode and keeps the permission and special bits.
    const auto modeOf = [&] {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    };

    TFaultyCalls createCalls = Calls();
    sample.Save(path, true, createCalls);
    // A new file replaces no data, so the writer spares the cost of a flush.
    EXPECT_EQ(createCalls.FlushCalls, 0);
    EXPECT_EQ(modeOf(), 0640u);  // what a plain create gives under this umask

    // Under the mask above a create cannot give others read access, so finding 0604 at the end
    // proves that the mode was carried over from the old file.
    chmod(path.c_str(), 0604);
    TFaultyCalls replaceCalls = Calls();
    sample.Save(path, true, replaceCalls);
    // Here old data is about to be given up, so the new content has to be flushed, and once is
    // enough.
    EXPECT_EQ(replaceCalls.FlushCalls, 1);
    umask(previousMask);

    EXPECT_EQ(ReadFileBytes(path), reference);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});
    EXPECT_EQ(modeOf(), 0604u);  // the replaced file's permissions, not the umask's
}

TEST(WriterAtomic, MissingFolderIsAnOSError)
{
    const std::string path = "/tmp/vellora-no-such-folder-5f1e/out.tif";
    try {
        TCropTIFF().SaveWordsAsTIFF(path, 1, 1, 1, std::vector<std::uint16_t>{0}, false, {}, {});
        FAIL() << "no failure";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
        // The exact text is fixed here: the path, a colon and the system's message, with no name
        // of a temporary file in it.
        EXPECT_EQ(std::string(error.what()), path + ": " + OSMessage(ENOENT));
    }
}

// A plain create writes into the file a link names; so does the writer.
TEST(WriterAtomic, SymbolicLinkKeepsPointingToTheReplacedFile)
{
    TScratchFolder folder;
    const std::string real = folder.File("real.tif");
    const std::string link = folder.File("link.tif");
    WriteFileBytes(real, kOldContent);
    // The link holds a relative name, which is resolved from the link's own folder and not from
    // the working directory of the test.
    ASSERT_EQ(symlink("real.tif", link.c_str()), 0);

    TCropTIFF().SaveWordsAsTIFF(link, 1, 1, 1, std::vector<std::uint16_t>{7}, false, {}, {});

    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were intact.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // Reading the old name proves that the new content went to the file behind the link: 62 bytes
    // up to the pixels and 2 for the single sample.
    EXPECT_EQ(ReadFileBytes(real).size(), 64u);
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link.tif", "real.tif"}));
}

// Saving over the file whose mapped bytes are being written: the mapping
// keeps the old file alive, so the new one gets exactly the old samples.
TEST(WriterAtomic, SourceReplacedByItsOwnMappedSamples)
{
    const TSample sample;
    TScratchFolder folder;
    const std::string path = folder.File("scan.tif");
    TFaultyCalls calls;
    sample.Save(path, false, calls);
    const std::vector<std::uint8_t> original = ReadFileBytes(path);
    const TWrittenTIFF parsed(original);
    // The first directory starts at byte 8, and its tag 273 holds the offset of the pixels.
    const std::uint32_t pixelOffset = parsed.Find(8, 273).Field;

    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The mapping outlives the descriptor closed below. Being shared, it would show changes made
    // to this file in place, so a writer that overwrote its target would spoil its own source.
    void* mapped = mmap(nullptr, original.size(), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    // The file was saved as II, so a little-endian machine can use its pixel bytes as samples
    // without a copy. The offset is even and the mapping starts on a page, which keeps the 16-bit
    // reads aligned.
    const std::span<const std::uint16_t> samples(
        reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(mapped) + pixelOffset),
        sample.Pixels.size());

    TFaultyCalls failing;
    // The source's pixels start at 122, so the limit is 132. The new file has no extra tags, its
    // pixels start at 62 and it ends at 134, so the save fails just before the last sample.
    failing.FailAfterBytes = pixelOffset + 10;
    EXPECT_THROW(WriteTIFFFile(path, sample.Width, sample.Height, sample.Samples, samples, true, {}, {}, failing),
                 std::system_error);
    EXPECT_EQ(ReadFileBytes(path), original);

    // These calls can be used again: they have no limit set, so the bytes counted by the first
    // save do not matter.
    WriteTIFFFile(path, sample.Width, sample.Height, sample.Samples, samples, true, {}, {}, calls);
    const TWrittenTIFF replaced(ReadFileBytes(path));
    ASSERT_TRUE(replaced.BigEndian);
    // The offset must be looked up again, as the smaller directory moves the pixels forward.
    const std::uint32_t newOffset = replaced.Find(8, 273).Field;
    for (std::size_t i = 0; i < sample.Pixels.size(); ++i)
        ASSERT_EQ(replaced.Word(newOffset + 2 * i), sample.Pixels[i]) << i;
    // The samples still point into the mapping, so it can go only after the last save has read
    // them.
    munmap(mapped, original.size());
}

namespace {

// Halts the writing process for good at a chosen point, after telling the
// parent through a pipe; the parent then kills it.
class THaltingCalls : public TPartByPartCalls {
public:
    // AfterBytes stops within the content, AtFlush before the file is flushed and AtNaming before
    // an unnamed file gets its name. The byte count matters to the first alone.
    enum class TPoint { AfterBytes, AtFlush, AtNaming };

    THaltingCalls(int pipe, TPoint point, std::uint64_t bytes) : FPipe(pipe), FPoint(point), FBytes(bytes) {}

    int Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done) override
    {
        // Halts on the call after the limit is reached, so the bytes before it have really been
        // handed to the system.
        if (FPoint == TPoint::AfterBytes && FWritten >= FBytes)
            Halt();
        // The cut makes FWritten stop exactly on FBytes, which also keeps the subtraction from
        // wrapping on later calls.
        const std::size_t part = FPoint == TPoint::AfterBytes ? std::min<std::uint64_t>(size, FBytes - FWritten) : size;
        const int error = TFileSystemCalls::Write(file, data, part, done);
        if (error == 0)
            FWritten += done;
        return error;
    }
    int Flush(platform::TFileHandle file) override
    {
        if (FPoint == TPoint::AtFlush)
            Halt();
        return TFileSystemCalls::Flush(file);
    }
    int NameUnnamed(platform::TFileHandle file, const std::string& path) override
    {
        if (FPoint == TPoint::AtNaming)
            Halt();
        return TFileSystemCalls::NameUnnamed(file, path);
    }

private:
    // Runs in the child. The one byte makes the parent's poll return, so the kill comes when the
    // chosen point is reached and not after a guessed delay.
    [[noreturn]] void Halt() const
    {
        const char halted = 1;
        (void)!::write(FPipe, &halted, 1);
        // pause returns when a signal handler has run, so the loop keeps the process from going on
        // with the save.
        for (;;)
            pause();
    }

    // The write end of the pipe. The object uses it but does not close it.
    int FPipe;
    TPoint FPoint;
    std::uint64_t FBytes;
    std::uint64_t FWritten = 0;
};

}  // namespace

// A save killed at any moment (out of memory, a crash) leaves the folder as
// it was: the file being written has no name until it is complete.
TEST(WriterAtomic, KilledSaveLeavesNothingBehind)
{
    using TPoint = THaltingCalls::TPoint;
    struct TCase {
        const char* Name;
        TPoint Point;
        std::uint64_t Bytes;
        // Puts an old file in place first. The flush case needs this, since a save to a new name
        // does not flush.
        bool Replacing;
    };
    // Byte 20 falls in the first directory entry, which spans bytes 10 to 21. The limits of 6 and
    // 9 MiB fall within the 18000000 bytes of pixels.
    const TCase cases[] = {
        {"in the directory, new file", TPoint::AfterBytes, 20, false},
        {"in the pixels, new file", TPoint::AfterBytes, 6u << 20, false},
        {"written, before its name", TPoint::AtNaming, 0, false},
        {"in the directory, replacing", TPoint::AfterBytes, 20, true},
        {"in the pixels, replacing", TPoint::AfterBytes, 9u << 20, true},
        {"written, at the flush", TPoint::AtFlush, 0, true},
    };
    TSample sample;
    sample.Width = 2000;
    sample.Height = 1500;
    sample.Pixels.assign(std::size_t(2000) * 1500 * 3, 0x1357);  // 18 MB
    for (const bool bigEndian : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (bigEndian ? " MM" : " II"));
            TScratchFolder folder;
            const std::string target = folder.File("scan.tif");
            if (c.Replacing)
                WriteFileBytes(target, kOldContent);
            int pipeEnds[2];
            ASSERT_EQ(pipe(pipeEnds), 0);
            // The child gets its own copy of the sample and of the folder object, while the files
            // on disk are shared with the parent.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child only reports, so it needs just the write end.
                close(pipeEnds[0]);
                THaltingCalls calls(pipeEnds[1], c.Point, c.Bytes);
                try {
                    sample.Save(target, bigEndian, calls);
                } catch (...) {
                }
                // _exit skips destructors and exit handlers, so the child neither cleans up the
                // shared folder nor goes on with the remaining tests.
                _exit(1);  // never reached when the halt comes
            }
            // Without its own write end open, the parent sees a hang-up if the child ends early,
            // instead of waiting for the full ten seconds.
            close(pipeEnds[1]);
            pollfd halted{pipeEnds[0], POLLIN, 0};
            const bool reached = poll(&halted, 1, 10000) == 1;
            // SIGKILL cannot be caught, so no destructor or handler in the child gets a chance to
            // tidy up. What is left is the work of the system alone.
            kill(child, SIGKILL);
            int status = 0;
            // Waiting makes sure that the child is gone and its descriptors are closed before the
            // folder is looked at. An unnamed file disappears with its last descriptor.
            waitpid(child, &status, 0);
            close(pipeEnds[0]);
            // Checked only now, so that a timeout does not leave a child running or a pipe open.
            ASSERT_TRUE(reached);
            // Tells a child that was killed while halted from one that ran on to _exit.
            EXPECT_TRUE(WIFSIGNALED(status));

            if (c.Replacing) {
                EXPECT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});
                EXPECT_EQ(ReadFileBytes(target), kOldContent);
            } else {
                EXPECT_TRUE(folder.Names().empty());
            }
        }
}
