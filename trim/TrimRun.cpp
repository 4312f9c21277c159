#include "TrimRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "FolderBatch.h"
#include "ProgressLine.h"
#include "TrimFile.h"

namespace {

using TFileId = std::pair<dev_t, ino_t>;

std::optional<TFileId> IdOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return TFileId{info.st_dev, info.st_ino};
}

std::uint64_t SizeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? std::uint64_t(info.st_size) : 0;
}

TTrimJob JobOf(const TTrimOptions& options, const TTrimDefaults& defaults)
{
    TTrimJob job;
    job.Rect = options.Rect;
    job.FrameSize = options.FrameSize.value_or(TPoint{defaults.FrameWidth, defaults.FrameHeight});
    job.Centre = options.Centre;
    // The window's state names the mirror first, then the turn.
    if (options.Mirror)
        job.Transforms.push_back(ttFlipH);
    if (options.Turn)
        job.Transforms.push_back(*options.Turn);
    if (options.Invert)
        job.Transforms.push_back(ttInvert);
    job.OutputFolder = options.OutputFolder;
    job.Prefix = options.Prefix.value_or(defaults.Prefix);
    job.Postfix = options.Postfix.value_or(defaults.Postfix);
    job.NoTags = options.NoTags;
    job.Uncompressed = options.Uncompressed || defaults.Uncompressed;
    job.DryRun = options.DryRun;
    return job;
}

// No source is ever written, and no output twice in one run.
class TOutputClaims {
public:
    explicit TOutputClaims(const std::vector<TBatchEntry>& entries)
    {
        for (const TBatchEntry& entry : entries)
            if (const auto id = IdOf(entry.Path))
                FSources.insert(*id);
    }

    std::string Claim(const std::string& path)
    {
        std::error_code error;
        std::string key = std::filesystem::weakly_canonical(path, error).string();
        if (error)
            key = path;
        const std::lock_guard lock(FMutex);
        if (const auto id = IdOf(path); id && FSources.count(*id))
            return "это исходный файл, он не перезаписывается";
        if (!FClaimed.insert(key).second)
            return "в этот файл уже пишется другой результат этого запуска";
        return {};
    }

private:
    std::mutex FMutex;
    std::set<TFileId> FSources;
    std::set<std::string> FClaimed;
};

// Tells each file's results in the order of the files, whichever finishes
// first, and keeps the progress bar below the messages.
class TReporter {
public:
    TReporter(const std::vector<TBatchEntry>& entries, const TRunOutput& output)
        : FEntries(entries), FOutput(output), FOutcomes(entries.size()), FStart(std::chrono::steady_clock::now())
    {
        for (const TBatchEntry& entry : entries)
            FBytesTotal += entry.Problem.empty() ? SizeOf(entry.Path) : 0;
    }

    void Finish(std::size_t index, TFileOutcome outcome)
    {
        const std::lock_guard lock(FMutex);
        FBytesDone += FEntries[index].Problem.empty() ? SizeOf(FEntries[index].Path) : 0;
        FOutcomes[index] = std::move(outcome);
        ++FDone;
        ClearBar();
        for (; FTold < FOutcomes.size() && FOutcomes[FTold]; ++FTold)
            Tell(FEntries[FTold], *FOutcomes[FTold]);
        std::fflush(FOutput.Out);
        DrawBar();
    }

    void Redraw()
    {
        const std::lock_guard lock(FMutex);
        DrawBar();
    }

    void End()
    {
        const std::lock_guard lock(FMutex);
        ClearBar();
    }

    bool AnyProblem() const { return FAnyProblem; }

private:
    void Tell(const TBatchEntry& entry, const TFileOutcome& outcome)
    {
        for (const TTrimmed& written : outcome.Written) {
            const TCropRect& r = written.Rect;
            std::fprintf(FOutput.Out, "%s\t%d,%d,%d,%d\n", written.Path.c_str(), r.X, r.Y, r.Width, r.Height);
        }
        for (const std::string& problem : outcome.Problems)
            std::fprintf(FOutput.Err, "vellora-trim: %s: %s\n", entry.Path.c_str(), problem.c_str());
        FAnyProblem = FAnyProblem || !outcome.Problems.empty();
    }

    void DrawBar()
    {
        if (!FOutput.Progress)
            return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        const std::string line = ProgressLine(FDone, FEntries.size(), FBytesDone, FBytesTotal, seconds);
        std::fprintf(FOutput.Err, "\r%s\033[K", line.c_str());
        std::fflush(FOutput.Err);
    }

    void ClearBar()
    {
        if (FOutput.Progress)
            std::fputs("\r\033[K", FOutput.Err);
    }

    const std::vector<TBatchEntry>& FEntries;
    TRunOutput FOutput;
    std::mutex FMutex;
    std::vector<std::optional<TFileOutcome>> FOutcomes;
    std::size_t FTold = 0, FDone = 0;
    std::uint64_t FBytesDone = 0, FBytesTotal = 0;
    std::chrono::steady_clock::time_point FStart;
    bool FAnyProblem = false;
};

// Redraws the bar while no file finishes, so the speed and time stay live.
class TBarTicker {
public:
    TBarTicker(TReporter& reporter, bool enabled)
    {
        if (enabled)
            FThread = std::thread([this, &reporter] {
                std::unique_lock lock(FMutex);
                while (!FStop.wait_for(lock, std::chrono::milliseconds(500), [this] { return FStopped; }))
                    reporter.Redraw();
            });
    }
    ~TBarTicker()
    {
        {
            const std::lock_guard lock(FMutex);
            FStopped = true;
        }
        FStop.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

private:
    std::mutex FMutex;
    std::condition_variable FStop;
    bool FStopped = false;
    std::thread FThread;
};

}  // namespace

int RunTrim(const TTrimOptions& options, const TTrimDefaults& defaults, const TRunOutput& output)
{
    const TTrimJob job = JobOf(options, defaults);
    std::error_code error;
    if (!job.OutputFolder.empty() && !std::filesystem::is_directory(job.OutputFolder, error)) {
        std::fprintf(output.Err, "%s", TrimUsageErrorText("папки «" + job.OutputFolder + "» нет").c_str());
        return 2;
    }
    const std::vector<TBatchEntry> entries = ExpandPaths(options.Paths, {job.OutputFolder, job.Prefix, job.Postfix});
    TOutputClaims claims(entries);
    TReporter reporter(entries, output);
    {
        const TBarTicker ticker(reporter, output.Progress);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) {
                const TBatchEntry& entry = entries[i];
                TFileOutcome outcome;
                if (!entry.Problem.empty())
                    outcome.Problems.push_back(entry.Problem);
                else
                    outcome = TrimFile(entry.Path, job, [&](const std::string& path) { return claims.Claim(path); });
                reporter.Finish(i, std::move(outcome));
            }
        };
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t workers =
            std::min<std::size_t>(options.Jobs > 0 ? std::size_t(options.Jobs) : cores, entries.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
        for (std::thread& thread : threads)
            thread.join();
    }
    reporter.End();
    return reporter.AnyProblem() ? 1 : 0;
}
