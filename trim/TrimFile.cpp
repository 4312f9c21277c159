#include "TrimFile.h"

#include <sys/stat.h>

#include <chrono>

#include "FilmFrameSearch.h"
#include "FilmFrames.h"
#include "JobFailure.h"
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
    const TFoundFrames found =
        find(image.Words(), image.Width(), image.Height(), image.Samples(), image.Photometric(), job.FrameSize);
    if (!found.Frames.empty())
        return CutsOnFoundFrames(ScanFramesOf(found.Frames), frame, image.Width(), image.Height());
    if (job.Centre)
        return {CentredCut(frame, image.Width(), image.Height())};
    declined = found.Reason.empty() ? "кадр не найден" : "кадр не найден: " + found.Reason;
    return {};
}

std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::uint64_t(info.st_size);
}

TFileOutcome Trim(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    TFileOutcome outcome;
    std::vector<TCropPlan> plans;
    std::optional<TScanSource> image;
    try {
        image.emplace(source, job.Transforms);
        std::vector<TSaveAllCut> cuts;
        if (job.Rect) {
            cuts.push_back({1, 1, {job.Rect->X, job.Rect->Y}, {job.Rect->Width, job.Rect->Height}});
        } else {
            std::string declined;
            cuts = FrameCuts(*image, job, declined);
            if (!declined.empty()) {
                outcome.Status = TTrimStatus::NoFrame;
                outcome.Problems.push_back(declined);
            }
        }
        const TCutNaming naming{job.OutputFolder, job.Prefix, job.Postfix};
        for (const TSaveAllCut& cut : cuts)
            plans.push_back(PlanCut(source, image->Width(), image->Height(), cut, naming));
    } catch (...) {
        outcome.Status = TTrimStatus::Refused;
        outcome.Problems.push_back("отклонён: " + FailureText(std::current_exception()));
        return outcome;
    }
    bool failed = false, allExisted = !plans.empty();
    for (const TCropPlan& plan : plans) {
        if (const std::string refusal = claim(plan.CroppedFile); !refusal.empty()) {
            failed = true;
            outcome.Problems.push_back("не записан " + plan.CroppedFile + ": " + refusal);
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
            const std::uint64_t bytes = job.DryRun ? 0 : RegularFileSize(plan.CroppedFile).value_or(0);
            outcome.Written.push_back({plan.CroppedFile, plan.Rect, bytes, false});
        } catch (...) {
            failed = true;
            outcome.Problems.push_back("не записан " + plan.CroppedFile + ": " + FailureText(std::current_exception()));
        }
    }
    if (failed)
        outcome.Status = TTrimStatus::Failed;
    else if (allExisted)
        outcome.Status = TTrimStatus::Skipped;
    return outcome;
}

}  // namespace

TFileOutcome TrimFile(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    const auto start = std::chrono::steady_clock::now();
    TFileOutcome outcome = Trim(source, job, claim);
    outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}
