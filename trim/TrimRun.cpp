/*
 * Runs the whole job: gathers the sources, cuts them on several threads and returns the exit
 * status. Workers take indexes from a shared counter, pass each source to TrimFile and hand the
 * outcome to TReporter, which prints, reports and counts under one lock. TOutputClaims, also
 * shared, decides whether an output may be written. Everything that can refuse the run is checked
 * before the first worker starts. TReporter also ends the process on a stop signal, so it must
 * know which files are in hand.
 */
#include "TrimRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "FolderBatch.h"
#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "ProgressLine.h"
#include "SourceList.h"
#include "StopSignal.h"
#include "Temporaries.h"
#include "TrimFile.h"
#include "TrimReport.h"

namespace {

// Empty when the file cannot be identified, as with an output that does not exist yet.
std::optional<platform::TFileIdentity> IdOf(const std::string& path)
{
    platform::TFileIdentity identity;
    if (platform::IdentityOf(path, identity) != 0)
        return std::nullopt;
    return identity;
}

std::uint64_t SizeOf(const std::string& path)
{
    platform::TFileInfo info;
    return platform::PathInfo(path, info) == 0 ? info.Size : 0;
}

std::string ParentFolder(const std::string& path)
{
    return platform::Utf8FromPath(platform::PathFromUtf8(path).parent_path());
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
    // The order matters: mirroring and then turning clockwise takes the top left corner to the top
    // right and then to the bottom right, while the reverse order would bring it back to the top
    // left.
    if (options.Turn)
        job.Transforms.push_back(*options.Turn);
    if (options.Invert)
        job.Transforms.push_back(ttInvert);
    job.OutputFolder = options.OutputFolder;
    job.Prefix = options.Prefix.value_or(defaults.Prefix);
    job.Postfix = options.Postfix.value_or(defaults.Postfix);
    job.NoTags = options.NoTags;
    // The option can only add to the setting: when the settings ask for no compression, no
    // argument brings it back.
    job.Uncompressed = options.Uncompressed || defaults.Uncompressed;
    job.DryRun = options.DryRun;
    job.SkipExisting = options.SkipExisting;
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
        // Two spellings of one output, such as "a/../b.tif" and "b.tif", must give the same key.
        // weakly_canonical also accepts a path whose last parts do not exist yet; if it fails, the
        // path as given is the key.
        std::string key =
            platform::Utf8FromPath(std::filesystem::weakly_canonical(platform::PathFromUtf8(path), error));
        if (error)
            key = path;
        const std::lock_guard lock(FMutex);
        // Compares the file itself, not its path, so a source reached by another path is
        // recognised too. An output that does not exist has no identity and cannot be a source.
        if (const auto id = IdOf(path); id && FSources.count(*id))
            return "это исходный файл, он не перезаписывается";
        // Testing and recording are one step under the lock, so of two workers asking for the same
        // path exactly one gets it. A claim is not given back, even when the write fails later.
        if (!FClaimed.insert(key).second)
            return "в этот файл уже пишется другой результат этого запуска";
        return {};
    }

private:
    std::mutex FMutex;
    std::set<platform::TFileIdentity> FSources;
    std::set<std::string> FClaimed;
};

// Tells each file's results in the order of the files, whichever finishes
// first, and keeps the progress bar below the messages. The report gets its
// line as soon as a file is done, so a killed run's report names all it did.
class TReporter {
public:
    // Keeps references to `entries` and `report`, so both must outlive it. The sizes are added up
    // here to give the progress bar its total; sources with a problem count as 0, as they do in
    // Finish.
    TReporter(const std::vector<TBatchEntry>& entries, const TRunOutput& output, TReportFile& report,
              const std::string& outputFolder)
        : FEntries(entries), FOutput(output), FReport(report), FOutputFolder(outputFolder), FOutcomes(entries.size()),
          FStart(std::chrono::steady_clock::now())
    {
        for (const TBatchEntry& entry : entries)
            FBytesTotal += entry.Problem.empty() ? SizeOf(entry.Path) : 0;
    }

    void Start(std::size_t index)
    {
        const std::lock_guard lock(FMutex);
        FInHand.insert(index);
    }

    void Finish(std::size_t index, TFileOutcome outcome)
    {
        const std::lock_guard lock(FMutex);
        // Until this line the file counts as in hand, and Stop would clear its folder of
        // temporaries.
        FInHand.erase(index);
        FBytesDone += FEntries[index].Problem.empty() ? SizeOf(FEntries[index].Path) : 0;
        const std::string reportError = FReport.Append(ReportLine(FEntries[index].Path, outcome));
        // The report line is already composed, so this failure cannot appear in it; it goes to the
        // error stream and makes the exit status 1.
        if (!reportError.empty())
            outcome.Problems.push_back(reportError);
        FOutcomes[index] = std::move(outcome);
        ++FDone;
        ClearBar();
        // Tells the longest unbroken run of finished files. If file 2 of 0, 1, 2 finishes first,
        // it waits; when 0 finishes only 0 is told, and when 1 finishes both 1 and 2 are.
        for (; FTold < FOutcomes.size() && FOutcomes[FTold]; ++FTold)
            Tell(FEntries[FTold], *FOutcomes[FTold]);
        std::fflush(FOutput.Out);
        DrawBar();
    }

    // On a stop request: holds the lock for good, so no line is told half and no
    // file finished after this counts; then the files in hand lose their
    // temporaries and the process ends.
    [[noreturn]] void Stop()
    {
        // A plain lock, not a guard, since it is not released: workers that reach Start or Finish
        // from now on wait there until the process ends.
        FMutex.lock();
        ClearBar();
        std::fflush(FOutput.Out);
        std::fputs("vellora-trim: остановлен " VELLORA_STOPPED_BY "\n", FOutput.Err);
        std::fflush(FOutput.Err);
        for (const std::size_t index : FInHand)
            RemoveOwnTemporaries(FOutputFolder.empty() ? ParentFolder(FEntries[index].Path) : FOutputFolder);
        // Leaves without running destructors, which would wait for workers that are blocked on the
        // lock. That is also why both streams are flushed by hand above.
        std::_Exit(kTrimStoppedStatus);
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

    // Reads without the lock, so it may be called only when the workers have been joined.
    bool AnyProblem() const { return FAnyProblem; }

private:
    void Tell(const TBatchEntry& entry, const TFileOutcome& outcome)
    {
        for (const TTrimmed& written : outcome.Written) {
            // Outputs kept from an earlier run are not printed; they appear only in the report,
            // marked "existed".
            if (written.Existed)
                continue;
            const TCropRect& r = written.Rect;
            std::fprintf(FOutput.Out, "%s\t%d,%d,%d,%d\n", platform::ShownPath(written.Path).c_str(), r.X, r.Y, r.Width,
                         r.Height);
        }
        for (const std::string& problem : outcome.Problems)
            std::fprintf(FOutput.Err, "vellora-trim: %s: %s\n", platform::ShownPath(entry.Path).c_str(),
                         problem.c_str());
        // The exit status follows the problems, not Status, so a file that was written but could
        // not be reported counts too.
        FAnyProblem = FAnyProblem || !outcome.Problems.empty();
    }

    void DrawBar()
    {
        if (!FOutput.Progress)
            return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        const std::string line = ProgressLine(FDone, FEntries.size(), FBytesDone, FBytesTotal, seconds);
        // Goes back to the start of the line and, after the text, erases to its end, so a shorter
        // line leaves nothing of a longer one. There is no line break: the next message or bar
        // takes the same place.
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
    TReportFile& FReport;
    std::string FOutputFolder;
    std::mutex FMutex;
    std::set<std::size_t> FInHand;
    // One place per source, empty until that source is finished; Finish relies on this to know how
    // far it can tell.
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
                // wait_for returns the value of the predicate: false after half a second without a
                // stop, which redraws the bar, and true once stopped, which ends the loop at once.
                while (!FStop.wait_for(lock, std::chrono::milliseconds(500), [this] { return FStopped; }))
                    reporter.Redraw();
            });
    }
    ~TBarTicker()
    {
        {
            // Setting the flag under the lock means the change cannot fall between the thread's
            // check and its wait, where the notification would be lost.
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

// The paths given and listed, each folder as its files, the shard of them
// when asked; "" in `error` unless the list cannot be read.
std::vector<TBatchEntry> SourcesOf(const TTrimOptions& options, const TTrimJob& job, std::string& error)
{
    std::vector<std::string> paths = options.Paths;
    if (options.FilesFrom)
        if (const auto problem = ReadPathList(*options.FilesFrom, options.NulSeparated, paths)) {
            error = *problem;
            return {};
        }
    std::vector<TBatchEntry> entries = ExpandPaths(paths, {job.OutputFolder, job.Prefix, job.Postfix});
    // The shard is taken from the expanded files, not from the paths given, so one large folder
    // can be divided among several tasks.
    return options.Shard ? TakeShard(std::move(entries), *options.Shard) : entries;
}

// Where the run's outputs go: the output folder, or each source's own.
std::set<std::string> OutputFolders(const std::vector<TBatchEntry>& entries, const std::string& outputFolder)
{
    if (!outputFolder.empty())
        return {outputFolder};
    std::set<std::string> folders;
    // Sources with a problem are never passed to TrimFile, so their folders get no output and need
    // no clearing. The set names each folder once, however many sources it holds.
    for (const TBatchEntry& entry : entries)
        if (entry.Problem.empty())
            folders.insert(ParentFolder(entry.Path));
    return folders;
}

// Before and after the run, so a temporary of a killed run that was still
// fresh when the next one began goes by the end of it.
void ClearAbandonedTemporaries(const std::set<std::string>& folders, const TTrimJob& job)
{
    // A dry run leaves the folders as they are, old temporaries included.
    if (job.DryRun)
        return;
    for (const std::string& folder : folders)
        RemoveAbandonedTemporaries(folder, std::chrono::minutes(1));
}

}  // namespace

int RunTrim(const TTrimOptions& options, const TTrimDefaults& defaults, const TRunOutput& output)
{
    const TTrimJob job = JobOf(options, defaults);
    const auto refuse = [&](const std::string& error) {
        std::fprintf(output.Err, "%s", TrimUsageErrorText(error).c_str());
        return 2;
    };
    std::error_code folderError;
    // The folder must already exist; it is not created here. The overload with an error code
    // returns false instead of throwing when the path cannot be examined.
    if (!job.OutputFolder.empty() &&
        !std::filesystem::is_directory(platform::PathFromUtf8(job.OutputFolder), folderError))
        return refuse("папки «" + platform::ShownPath(job.OutputFolder) + "» нет");
    std::string listError;
    const std::vector<TBatchEntry> entries = SourcesOf(options, job, listError);
    if (!listError.empty())
        return refuse(listError);
    TReportFile report;
    if (!options.ReportFile.empty())
        if (const std::string reportError = report.Open(options.ReportFile); !reportError.empty())
            return refuse(reportError);
    const std::set<std::string> outputFolders = OutputFolders(entries, job.OutputFolder);
    ClearAbandonedTemporaries(outputFolders, job);
    // Built before any worker starts, so all the sources of this run are known when the first
    // output asks for its claim.
    TOutputClaims claims(entries);
    TReporter reporter(entries, output, report, job.OutputFolder);
    // Declared after the reporter and so destroyed before it: the callback holds a reference to
    // the reporter.
    std::optional<TStopWatch> stopWatch;
    if (output.StopOnSignal)
        stopWatch.emplace([&reporter] { reporter.Stop(); });
    {
        // This scope ends after the workers are joined and before End is called. The ticker's
        // thread is joined there, as a late redraw would otherwise put the bar back after End has
        // cleared it.
        const TBarTicker ticker(reporter, output.Progress);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            // fetch_add returns the value before adding, so each index goes to one worker. A
            // worker stops when it draws an index past the end.
            for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) {
                const TBatchEntry& entry = entries[i];
                reporter.Start(i);
                TFileOutcome outcome;
                // A source that could not be used still passes through Start and Finish, so it
                // keeps its place in the order of messages and gets its report line.
                if (!entry.Problem.empty()) {
                    outcome.Status = TTrimStatus::Refused;
                    outcome.Problems.push_back(entry.Problem);
                } else {
                    outcome = TrimFile(entry.Path, job, [&](const std::string& path) { return claims.Claim(path); });
                }
                reporter.Finish(i, std::move(outcome));
            }
        };
        // hardware_concurrency may return 0 when the number is not known; one worker is used then.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t workers =
            std::min<std::size_t>(options.Jobs > 0 ? std::size_t(options.Jobs) : cores, entries.size());
        std::vector<std::thread> threads;
        // Starts at 1 because this thread is a worker as well: 8 cores and 3 files give 3 workers,
        // two of them new threads. With no sources no thread is started, and the call of work
        // returns at once.
        for (std::size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
        for (std::thread& thread : threads)
            thread.join();
    }
    reporter.End();
    ClearAbandonedTemporaries(outputFolders, job);
    return reporter.AnyProblem() ? 1 : 0;
}
