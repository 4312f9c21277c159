#pragma once
// The film frames found on the batch's current scan, the one the crop frame
// is on, and how the next and previous commands walk frames, then files.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A found frame in the coordinates of the image it was found on.
struct TScanFrame {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    double TiltDegrees = 0;
};

// The frame a rectangle overlaps most, the first of equals; none when it
// overlaps none.
std::optional<int> MostOverlappedFrame(const std::vector<TScanFrame>& frames, std::int32_t left, std::int32_t top,
                                       std::int32_t width, std::int32_t height);

// Which of the frames found on a scan being loaded the crop frame goes to.
enum class TArrivalKind {
    FirstFrame,   // stepping forward, opening, reloading
    LastFrame,    // stepping back from the next scan
    FrameOfScan,  // back to a frame of the same scan after its saved crop was shown
};

struct TFrameArrival {
    TArrivalKind Kind = TArrivalKind::FirstFrame;
    int Frame = 0;  // FrameOfScan only
    friend bool operator==(const TFrameArrival&, const TFrameArrival&) = default;
};

// The arrival's frame among count found, kept within them; 0 for none.
int ArrivalFrame(const TFrameArrival& arrival, int count);

enum class TStepDirection { Next, Previous };

enum class TStepKind { None, Frame, File };

struct TBatchStep {
    TStepKind Kind = TStepKind::None;
    int Index = 0;          // the frame of this scan, or the file of the batch
    TFrameArrival Arrival;  // File only
    friend bool operator==(const TBatchStep&, const TBatchStep&) = default;
};

// Next: the next frame of this scan, else the next file at its first frame.
// Previous: the previous frame, else the previous file at its last frame.
// frameIndex is ignored when the scan has no frames; never past either end.
TBatchStep NextStep(int fileIndex, int fileCount, int frameIndex, int frameCount);
TBatchStep PreviousStep(int fileIndex, int fileCount, int frameIndex, int frameCount);

// The counts the next and previous buttons show: the steps each way through
// the frames of this scan and the files beyond it. Shown only when there is
// more than one file or more than one frame to walk.
struct TStepCounts {
    bool Shown = false;
    int Next = 0, Previous = 0;
    friend bool operator==(const TStepCounts&, const TStepCounts&) = default;
};
TStepCounts StepCounts(int fileIndex, int fileCount, int frameIndex, int frameCount);

// Where the scan's frames are: on the shown image, or on the scan whose saved
// crop is shown now, which has to be loaded again to show them.
enum class TFramesPlace { Shown, BehindSavedCrop };

class TScanFrames {
public:
    // The frames found on a scan just loaded or searched, in order along the film.
    void Found(std::vector<TScanFrame> frames, const TFrameArrival& arrival);
    void Clear();
    void SavedCropShown() { FPlace = TFramesPlace::BehindSavedCrop; }

    const std::vector<TScanFrame>& Frames() const { return FFrames; }
    int Count() const { return int(FFrames.size()); }
    int Current() const { return FCurrent; }
    TFramesPlace Place() const { return FPlace; }
    void SetCurrent(int index);
    // A turn or mirror of the shown image carries the frames with it; they keep their numbers.
    void Replace(std::vector<TScanFrame> frames) { FFrames = std::move(frames); }

    // The crop frame on the shown image, moved by hand perhaps: the frame it
    // overlaps most becomes the current one; none, the current one stays.
    void FollowCropFrame(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    // The number a saved crop of this rectangle takes among the frames, from 1:
    // only on the shown image of a scan of several frames, and only when the
    // rectangle overlaps one of them; otherwise the scan's own name is kept.
    std::optional<int> CropNumber(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const;

private:
    std::vector<TScanFrame> FFrames;
    int FCurrent = 0;
    TFramesPlace FPlace = TFramesPlace::Shown;
};
