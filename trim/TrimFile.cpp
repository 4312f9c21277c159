#include "TrimFile.h"

#include <span>

#include "CropSaveWork.h"
#include "CropTIFFUnit.h"
#include "FilmFrames.h"
#include "FilmFramePlacement.h"
#include "FrameSize.h"
#include "JobFailure.h"
#include "OutputPath.h"
#include "ScanTransform.h"

namespace {

// The image the rectangles are cut from: in place in the mapped file while
// nothing needs it decoded, else its samples, transformed as asked.
struct TSourceImage {
    const TMappedTIFF& File;
    std::int32_t Width, Height;
    TSharedSamples Words;  // empty: the file's rows are cut in place
    TImageTransformState Transform;
    std::vector<TTIFFPage> Pages;  // transformed with the image
};

std::string FailureText(std::exception_ptr error)
{
    const TJobFailure failure = ClassifyFailure(error);
    return failure.OutOfMemory ? std::string("не хватило памяти") : failure.Message;
}

TSourceImage Decode(const TMappedTIFF& file, const std::vector<TTransformType>& transforms)
{
    TSourceImage image{file, file.Width(), file.Height(), {}, {}, file.LoadPages()};
    TSampleArray words = file.LoadWords();
    for (const TTransformType transform : transforms) {
        image.Pages = TransformPages(image.Pages, image.Width, image.Height, transform);
        TSampleArray turned;
        std::int32_t width = 0, height = 0;
        TransformWords(words.span(), image.Width, image.Height, file.SamplesPerPixel(), transform, turned, width,
                       height);
        words = std::move(turned);
        image.Width = width;
        image.Height = height;
        image.Transform.Apply(transform);
    }
    image.Words = std::make_shared<const TSampleArray>(std::move(words));
    return image;
}

struct TPlannedCut {
    std::string Path;
    TCropRect Rect;
};

// The frame put where the window puts it: on each film frame found, or
// centred when asked and none is found.
std::vector<TPlannedCut> PlanFrameCuts(const std::string& source, const TSourceImage& image, const TTrimJob& job,
                                       std::span<const std::uint16_t> samples, std::string& declined)
{
    const TPoint frame = FrameForImage(job.FrameSize, image.Width, image.Height);
    const TFramesFinder& find = job.Finder ? job.Finder : TFramesFinder(FindFrames);
    const TFoundFrames found =
        find(samples, image.Width, image.Height, image.File.SamplesPerPixel(), image.File.Photometric(), job.FrameSize);
    const std::string folder = job.OutputFolder.empty() ? FolderOf(source) : job.OutputFolder;
    std::vector<TPlannedCut> cuts;
    if (found.Frames.empty()) {
        if (!job.Centre) {
            declined = found.Reason.empty() ? "кадр не найден" : "кадр не найден: " + found.Reason;
            return cuts;
        }
        const TPoint centred{CentredPosition(image.Width, frame.X), CentredPosition(image.Height, frame.Y)};
        cuts.push_back({OutputFilePath(source, folder, job.Prefix, job.Postfix),
                        ClampFrameIntoImage(centred, frame, image.Width, image.Height)});
        return cuts;
    }
    const int count = int(found.Frames.size());
    for (int i = 0; i < count; ++i) {
        const TFilmFrame& f = found.Frames[std::size_t(i)];
        const TFramePlace place =
            FramePlaceOnFilmFrame(f.Left, f.Top, f.Width, f.Height, frame.X, frame.Y, image.Width, image.Height);
        cuts.push_back({OutputFilePath(source, folder, job.Prefix, job.Postfix, i + 1, count),
                        ClampFrameIntoImage({place.Left, place.Top}, frame, image.Width, image.Height)});
    }
    return cuts;
}

// The one place that makes the saved file's tags for a cut in place; a cut
// of decoded samples goes through the window's own crop job.
void WriteCut(const TSourceImage& image, const TPlannedCut& cut, const TTrimJob& job)
{
    if (!image.Words) {
        CropAndSaveInPlace(image.File, cut.Path, cut.Rect, job.NoTags);
        return;
    }
    TCropSaveRequest request;
    request.CroppedFile = cut.Path;
    request.Words = image.Words;
    request.ImageWidth = image.Width;
    request.ImageHeight = image.Height;
    request.Samples = image.File.SamplesPerPixel();
    request.Rect = cut.Rect;
    request.IsBigEndian = image.File.IsBigEndian();
    request.RemainingPercent = RemainingPercent(cut.Rect.Width, cut.Rect.Height, image.Width, image.Height);
    request.NoTags = job.NoTags;
    request.Uncompressed = job.Uncompressed;
    request.OriginalOrientation = image.Transform.IsOriginalOrientation();
    request.Tags = image.File.GetAllTags();
    request.ExifInteropTags = image.File.GetExifInteropTags();
    request.Format = image.File.SourceFormat();
    request.Pages = image.Pages;
    CropAndSave(request);
}

}  // namespace

TFileOutcome TrimFile(const std::string& source, const TTrimJob& job, const TOutputClaim& claim)
{
    TFileOutcome outcome;
    std::vector<TPlannedCut> cuts;
    std::optional<TMappedTIFF> file;
    std::optional<TSourceImage> image;
    try {
        file.emplace(source);
        // Pages are cut with the image, so their file goes the decoded way.
        const bool decode = !job.Transforms.empty() || !file->RowsLieInPlace() || file->HasPages();
        image.emplace(decode ? Decode(*file, job.Transforms)
                             : TSourceImage{*file, file->Width(), file->Height(), {}, {}});
        const std::string folder = job.OutputFolder.empty() ? FolderOf(source) : job.OutputFolder;
        if (job.Rect) {
            cuts.push_back({OutputFilePath(source, folder, job.Prefix, job.Postfix),
                            ClampFrameIntoImage({job.Rect->X, job.Rect->Y}, {job.Rect->Width, job.Rect->Height},
                                                image->Width, image->Height)});
        } else {
            // The finder reads the file in place when it can; otherwise a
            // decoded copy that lives only while it looks.
            std::span<const std::uint16_t> samples = image->Words ? image->Words->span() : file->SamplesInPlace();
            TSampleArray decoded;
            if (samples.empty()) {
                decoded = file->LoadWords();
                samples = decoded.span();
            }
            std::string declined;
            cuts = PlanFrameCuts(source, *image, job, samples, declined);
            if (!declined.empty())
                outcome.Problems.push_back(declined);
        }
    } catch (...) {
        outcome.Problems.push_back("отклонён: " + FailureText(std::current_exception()));
        return outcome;
    }
    for (const TPlannedCut& cut : cuts) {
        if (const std::string refusal = claim(cut.Path); !refusal.empty()) {
            outcome.Problems.push_back("не записан " + cut.Path + ": " + refusal);
            continue;
        }
        try {
            if (!job.DryRun)
                WriteCut(*image, cut, job);
            outcome.Written.push_back({cut.Path, cut.Rect});
        } catch (...) {
            outcome.Problems.push_back("не записан " + cut.Path + ": " + FailureText(std::current_exception()));
        }
    }
    return outcome;
}
