#pragma once
// The seven jobs of the window, each started on the user-interface thread
// and ended there by one of its two steps.
#include <functional>
#include <memory>
#include <string>

#include "Adjustments.h"
#include "BackgroundJob.h"
#include "CropSaveWork.h"
#include "FilmFrameSearch.h"
#include "LoadWork.h"
#include "OverviewThumb.h"
#include "ScanSource.h"
#include "TransformWork.h"

// May be abandoned when the window closes.
void StartLoadJob(std::shared_ptr<TUiHandOver> ui, std::string fileName,
                  std::shared_ptr<const TPublishedAdjustments> adjustments, TFilmFrameSearch search,
                  std::function<void(TLoadResult&)> onLoaded, TFailureStep onFailed);

// Looks for the film frame on the shown image, which it keeps alive meanwhile.
// May be abandoned when the window closes.
void StartFilmFrameJob(std::shared_ptr<TUiHandOver> ui, TFilmFrameSearch search, TSharedSamples samples,
                       std::int32_t width, std::int32_t height, std::int32_t samplesPerPixel, std::uint16_t photometric,
                       std::function<void(TFilmFrames&)> onSearched, TFailureStep onFailed);

// Always runs to its end, even when the window closes meanwhile.
void StartCropSaveJob(std::shared_ptr<TUiHandOver> ui, TCropSaveRequest request,
                      std::function<void(std::string& croppedFile)> onSaved, TFailureStep onFailed);

// May be abandoned when the window closes.
void StartTransformJob(std::shared_ptr<TUiHandOver> ui, TTransformRequest request,
                       std::shared_ptr<const TPublishedAdjustments> adjustments,
                       std::function<void(TTransformResult&)> onTransformed, TFailureStep onFailed);

// One scan made into its overview thumbnail, on a thread of the lowest
// priority, so that the scan the user works on loads first; the next scan to
// make (readAheadFile, may be empty) is read into the page cache meanwhile. May be abandoned.
void StartOverviewJob(std::shared_ptr<TUiHandOver> ui, std::string fileName, std::string readAheadFile,
                      TFilmFrameSearch search, std::int32_t scanCount, std::function<void(TOverviewThumb&)> onRead,
                      TFailureStep onFailed);

// Opens a scan for "save all" (the file, or the shown image when given) and
// searches its frames when asked. May be abandoned.
void StartOpenScanJob(std::shared_ptr<TUiHandOver> ui, std::string fileName, std::optional<TOpenScan> shown,
                      TFilmFrameSearch search, std::function<void(TOpenedScan&)> onOpened, TFailureStep onFailed);

// Writes one cut of an opened scan; always runs to its end.
void StartSaveCutJob(std::shared_ptr<TUiHandOver> ui, std::shared_ptr<const TScanSource> source, std::string path,
                     TCropRect rect, TCutOptions options, std::function<void(std::string& path)> onSaved,
                     TFailureStep onFailed);
