/*
 * Cuts one scan into its output files and returns the outcome as data: a status, the outputs and
 * the problems met. Trim first tries to skip the source from its header alone, then loads it with
 * its transforms, settles the cuts and plans them all, and only then claims and saves them one by
 * one. An error up to the planning refuses the whole source before anything is written. An error
 * in saving costs that one cut, and the others still go on.
 */
#include "TrimFile.h"

#include <chrono>
#include <utility>

#include "CropTIFFUnit.h"
#include "FilmFrameSearch.h"
#include "FilmFrames.h"
#include "JobFailure.h"
#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "ScanSource.h"

namespace {

std::string FailureText(std::exception_ptr error)
{
    const TJobFailure failure = ClassifyFailure(error);
    return failure.OutOfMemory ? std::string("не хватило памяти") : failure.Message;
}

// The frame put where the window puts it: on each film frame found, or
// centred when asked and none is found.
std::vector<TSaveAllCut> FrameCuts(const TScanSource& image, const TTrimJob& job, std::string& declined)
{
    const TPoint frame = FrameForImage(job.FrameSize, image.Width(), image.Height());
    const TFramesFinder& find = job.Finder ? job.Finder : TFramesFinder(FindFrames);
    // The finder gets the job's frame size as given, while the cuts below use the size
    // FrameForImage returned for this image.
    const TFoundFrames found =
        find(image.Words(), image.Width(), image.Height(), image.Samples(), image.Photometric(), job.FrameSize);
    if (!found.Frames.empty())
        return CutsOnFoundFrames(ScanFramesOf(found.Frames), frame, image.Width(), image.Height());
    if (job.Centre)
        return {CentredCut(frame, image.Width(), image.Height())};
    // Never left empty here: Trim knows by this text that no frame was found and sets the status
    // from it.
    declined = found.Reason.empty() ? "кадр не найден" : "кадр не найден: " + found.Reason;
    return {};
}

// Serves as the test for a finished output too: a missing path, a folder or a special file gives
// nothing.
std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    platform::TFileInfo info;
    if (platform::PathInfo(path, info) != 0 || !info.IsRegular)
        return std::nullopt;
    return info.Size;
}

std::string NotWritten(const std::string& output, const std::string& reason)
{
    return "не записан " + platform::ShownPath(output) + ": " + reason;
}

TSaveAllCut RectCut(const TCropRect& rect) { return {1, 1, {rect.X, rect.Y}, {rect.Width, rect.Height}}; }

TCutNaming NamingOf(const TTrimJob& job) { return {job.OutputFolder, job.Prefix, job.Postfix}; }

// The scan's size after the transforms, from its header alone.
TPoint TurnedSize(const std::string& source, const TTrimJob& job)
{
    const TMappedTIFF file(source);
    TPoint size{file.Width(), file.Height()};
    // Each quarter turn swaps the sides: 6000 x 4000 becomes 4000 x 6000, and a second turn brings
    // it back. Other transforms leave the size alone.
    for (const TTransformType transform : job.Transforms)
        if (transform == tt90CW || transform == tt90CCW)
            std::swap(size.X, size.Y);
    return size;
}

// With --rect the one output's name and rectangle need only the scan's
// size, so a source done by an earlier run is skipped before anything of it
// is decoded: a compressed scan would be decoded whole.
std::optional<TFileOutcome> SkipUndecoded(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    if (!job.SkipExisting || !job.Rect)
        return std::nullopt;
    TCropPlan plan;
    try {
        // The plan must use the turned size, because Trim plans the same rectangle on the image
        // after its transforms.
        const TPoint size = TurnedSize(source, job);
        plan = PlanCut(source, size.X, size.Y, RectCut(*job.Rect), NamingOf(job));
    } catch (...) {
        return std::nullopt;  // the whole way says why
    }
    const auto bytes = RegularFileSize(plan.CroppedFile);
    if (!bytes)
        return std::nullopt;
    TFileOutcome outcome;
    // The claim comes after every return that sends Trim the whole way. Trim claims the same
    // output itself, so an earlier claim here would be followed by a second one.
    if (const std::string refusal = claim(plan.CroppedFile); !refusal.empty()) {
        outcome.Status = TTrimStatus::Failed;
        outcome.Problems.push_back(NotWritten(plan.CroppedFile, refusal));
    } else {
        outcome.Status = TTrimStatus::Skipped;
        outcome.Written.push_back({plan.CroppedFile, plan.Rect, *bytes, true});
    }
    return outcome;
}

TFileOutcome Trim(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    if (auto skipped = SkipUndecoded(source, job, claim))
        return std::move(*skipped);
    TFileOutcome outcome;
    std::vector<TCropPlan> plans;
    // Declared outside the try block because the saving loop below still needs the image; it is
    // built inside, so a failure to load becomes a refusal.
    std::optional<TScanSource> image;
    try {
        image.emplace(source, job.Transforms);
        std::vector<TSaveAllCut> cuts;
        if (job.Rect) {
            cuts.push_back(RectCut(*job.Rect));
        } else {
            std::string declined;
            cuts = FrameCuts(*image, job, declined);
            // The cuts are empty in this case, so nothing is planned or saved and the status set
            // here stands to the end.
            if (!declined.empty()) {
                outcome.Status = TTrimStatus::NoFrame;
                outcome.Problems.push_back(declined);
            }
        }
        // Planning all cuts before saving the first means that one impossible cut leaves no
        // outputs of its siblings behind.
        for (const TSaveAllCut& cut : cuts)
            plans.push_back(PlanCut(source, image->Width(), image->Height(), cut, NamingOf(job)));
    } catch (...) {
        outcome.Status = TTrimStatus::Refused;
        outcome.Problems.push_back("отклонён: " + FailureText(std::current_exception()));
        return outcome;
    }
    // With no plans `allExisted` starts false, or a scan without a frame would end as skipped.
    bool failed = false, damaged = false, allExisted = !plans.empty();
    for (const TCropPlan& plan : plans) {
        // An empty answer grants the output. The claim precedes the look at the disk, so an
        // existing file is not listed as done when its name is refused.
        if (const std::string refusal = claim(plan.CroppedFile); !refusal.empty()) {
            failed = true;
            outcome.Problems.push_back(NotWritten(plan.CroppedFile, refusal));
            continue;
        }
        // Outputs appear whole or not at all, so one that is there is done.
        if (const auto size = job.SkipExisting ? RegularFileSize(plan.CroppedFile) : std::nullopt) {
            outcome.Written.push_back({plan.CroppedFile, plan.Rect, *size, true});
            continue;
        }
        allExisted = false;
        try {
            if (!job.DryRun)
                image->SaveCut(plan.CroppedFile, plan.Rect, {job.NoTags, job.Uncompressed});
            // A dry run lists what it would write with a size of 0.
            const std::uint64_t bytes = job.DryRun ? 0 : RegularFileSize(plan.CroppedFile).value_or(0);
            outcome.Written.push_back({plan.CroppedFile, plan.Rect, bytes, false});
        } catch (const ETIFFSourceError&) {
            // Met only now because a compressed scan is read just where its cuts lie.
            damaged = true;
            outcome.Problems.push_back("отклонён: " + FailureText(std::current_exception()));
        } catch (...) {
            failed = true;
            outcome.Problems.push_back(NotWritten(plan.CroppedFile, FailureText(std::current_exception())));
        }
    }
    // Damage alone with nothing listed refuses the source, as if it had not opened. If one cut was
    // saved or already there and another is damaged, the status is Failed. Skipped is reached only
    // when nothing went wrong and each output was there; otherwise the status stays as it was.
    if (damaged && !failed && outcome.Written.empty())
        outcome.Status = TTrimStatus::Refused;
    else if (failed || damaged)
        outcome.Status = TTrimStatus::Failed;
    else if (allExisted)
        outcome.Status = TTrimStatus::Skipped;
    return outcome;
}

}  // namespace

TFileOutcome TrimFile(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    // A steady clock keeps the duration right even if the system time is changed meanwhile.
    const auto start = std::chrono::steady_clock::now();
    TFileOutcome outcome = Trim(source, job, claim);
    outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}
