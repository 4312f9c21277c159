#include "TrimFile.h"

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

}  // namespace

TFileOutcome TrimFile(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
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
            if (!declined.empty())
                outcome.Problems.push_back(declined);
        }
        const TCutNaming naming{job.OutputFolder, job.Prefix, job.Postfix};
        for (const TSaveAllCut& cut : cuts)
            plans.push_back(PlanCut(source, image->Width(), image->Height(), cut, naming));
    } catch (...) {
        outcome.Problems.push_back("отклонён: " + FailureText(std::current_exception()));
        return outcome;
    }
    for (const TCropPlan& plan : plans) {
        if (const std::string refusal = claim(plan.CroppedFile); !refusal.empty()) {
            outcome.Problems.push_back("не записан " + plan.CroppedFile + ": " + refusal);
            continue;
        }
        try {
            if (!job.DryRun)
                image->SaveCut(plan.CroppedFile, plan.Rect, {job.NoTags, job.Uncompressed});
            outcome.Written.push_back({plan.CroppedFile, plan.Rect});
        } catch (...) {
            outcome.Problems.push_back("не записан " + plan.CroppedFile + ": " + FailureText(std::current_exception()));
        }
    }
    return outcome;
}
