/*
 * Each starter packs its inputs into a closure that owns them and gives it to StartJob with the
 * two steps that end the job. The closure runs on the worker thread, the steps are handed to the
 * user-interface thread. The jobs that write a file are MustFinish, the others MayAbandon.
 */
#include "JobStarters.h"

#include "PlatformProcess.h"

void StartLoadJob(std::shared_ptr<TUiHandOver> ui, std::string fileName,
                  std::shared_ptr<const TPublishedAdjustments> adjustments, TFilmFrameSearch search,
                  std::function<void(TLoadResult&)> onLoaded, TFailureStep onFailed)
{
    StartJob<TLoadResult>(
        std::move(ui), EJobEnd::MayAbandon,
        [fileName = std::move(fileName), adjustments = std::move(adjustments), search = std::move(search)] {
            // Passes the shared object and not a snapshot, so adjustments published after the job
            // started can still be seen.
            return LoadImageFile(fileName, *adjustments, search);
        },
        std::move(onLoaded), std::move(onFailed));
}

void StartFilmFrameJob(std::shared_ptr<TUiHandOver> ui, TFilmFrameSearch search, TSharedSamples samples,
                       std::int32_t width, std::int32_t height, std::int32_t samplesPerPixel, std::uint16_t photometric,
                       std::function<void(TFilmFrames&)> onSearched, TFailureStep onFailed)
{
    StartJob<TFilmFrames>(
        std::move(ui), EJobEnd::MayAbandon,
        [search = std::move(search), samples = std::move(samples), width, height, samplesPerPixel, photometric] {
            // The samples are dereferenced unchecked, so the caller must pass some.
            return SearchFilmFrames(search, *samples, width, height, samplesPerPixel, photometric);
        },
        std::move(onSearched), std::move(onFailed));
}

void StartCropSaveJob(std::shared_ptr<TUiHandOver> ui, TCropSaveRequest request,
                      std::function<void(std::string& croppedFile)> onSaved, TFailureStep onFailed)
{
    // The job is counted as MustFinish before its thread starts, so a program end that begins
    // right after this call already waits for the file. The shared pointer lets copies of the
    // closure share one request.
    StartJob<std::string>(
        std::move(ui), EJobEnd::MustFinish,
        [request = std::make_shared<const TCropSaveRequest>(std::move(request))] { return CropAndSave(*request); },
        std::move(onSaved), std::move(onFailed));
}

void StartTransformJob(std::shared_ptr<TUiHandOver> ui, TTransformRequest request,
                       std::shared_ptr<const TPublishedAdjustments> adjustments,
                       std::function<void(TTransformResult&)> onTransformed, TFailureStep onFailed)
{
    StartJob<TTransformResult>(
        std::move(ui), EJobEnd::MayAbandon,
        [request = std::move(request), adjustments = std::move(adjustments)] {
            // Reads the adjustments through the shared object, as the load job does.
            return TransformImage(request, *adjustments);
        },
        std::move(onTransformed), std::move(onFailed));
}

void StartOverviewJob(std::shared_ptr<TUiHandOver> ui, std::string fileName, std::string readAheadFile,
                      TFilmFrameSearch search, std::int32_t scanCount, std::function<void(TOverviewThumb&)> onRead,
                      TFailureStep onFailed)
{
    StartJob<TOverviewThumb>(
        std::move(ui), EJobEnd::MayAbandon,
        [fileName = std::move(fileName), readAheadFile = std::move(readAheadFile), search = std::move(search),
         scanCount] {
            // The thread is this job's alone and ends with it.
            platform::LowerThisThreadsPriority();
            // Must come after the priority call, or the reading would compete with the scan the
            // user works on.
            return ReadScanForOverview(fileName, search, scanCount, readAheadFile);
        },
        std::move(onRead), std::move(onFailed));
}

void StartOpenScanJob(std::shared_ptr<TUiHandOver> ui, std::string fileName, std::optional<TOpenScan> shown,
                      TFilmFrameSearch search, std::function<void(TOpenedScan&)> onOpened, TFailureStep onFailed)
{
    StartJob<TOpenedScan>(
        std::move(ui), EJobEnd::MayAbandon,
        [fileName = std::move(fileName), shown = std::move(shown), search = std::move(search)] {
            TOpenedScan opened;
            // A shown image wins over the file name, which is then not used here.
            opened.Source =
                shown ? std::make_shared<const TScanSource>(*shown) : std::make_shared<const TScanSource>(fileName);
            // Without a wanted search, Frames keeps its default value and the scan is still handed
            // over.
            if (search.Wanted)
                opened.Frames = opened.Source->FindFrames(search);
            return opened;
        },
        std::move(onOpened), std::move(onFailed));
}

void StartSaveCutJob(std::shared_ptr<TUiHandOver> ui, std::shared_ptr<const TScanSource> source, std::string path,
                     TCropRect rect, TCutOptions options, std::function<void(std::string& path)> onSaved,
                     TFailureStep onFailed)
{
    // The closure shares ownership of the source, so the scan outlives the caller's own pointer
    // until the cut is written; several cuts can share one source.
    StartJob<std::string>(
        std::move(ui), EJobEnd::MustFinish,
        [source = std::move(source), path = std::move(path), rect, options] {
            // When this throws, the path is not returned and the failure goes to onFailed, so
            // onSaved hears only of cuts whose SaveCut came back normally.
            source->SaveCut(path, rect, options);
            return path;
        },
        std::move(onSaved), std::move(onFailed));
}
