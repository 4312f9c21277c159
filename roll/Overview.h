#pragma once
// The overview strip's model: every scan of the batch in batch order, what is
// known of its frames (found, placed by hand, none found) and which of them
// are saved; which frames "save all" cuts; where each thumbnail lies in the
// strip and what a click hits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "Point.h"
#include "ScanFrames.h"

// What the overview knows of a scan's frames.
enum class TOverviewState {
    Pending,      // not read yet
    Found,        // the finder found frames
    Declined,     // the finder found none
    NotSearched,  // the finder's option is off: no frames are shown
    Unreadable,   // the scan could not be read
};

// How far the found frames (or their absence) can be trusted.
enum class TFrameAccuracy {
    Exact,  // the finder on the scan itself, as the window searches it
    Drawn,  // the finder on a reduced copy: good for the thumbnail, searched again before a cut
};

// A rectangle in the scan's pixels.
struct TScanRect {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TScanRect&, const TScanRect&) = default;
};

struct TOverviewFrame {
    std::optional<TScanFrame> Found;  // none: a crop frame placed by hand on a scan without a found frame
    std::optional<TScanRect> Hand;    // the crop frame where the user put it by hand in this session
    bool Saved = false;
};

// How a frame is drawn in its thumbnail.
enum class TFrameLook { Found, Hand };

struct TOverviewScan {
    std::string File;
    std::int32_t Width = 0, Height = 0;  // known once read
    TOverviewState State = TOverviewState::Pending;
    TPoint SearchedWith;  // the user's frame the finder was given
    TFrameAccuracy Accuracy = TFrameAccuracy::Exact;
    std::vector<TOverviewFrame> Frames;
    bool SavedWhole = false;  // a crop saved under the scan's own name
    bool Thumbnail = false;   // its thumbnail is made
};

class TOverview {
public:
    void SetBatch(const std::vector<std::string>& files);
    int Count() const { return int(FScans.size()); }
    const std::vector<TOverviewScan>& Scans() const { return FScans; }
    const TOverviewScan& Scan(int index) const { return FScans.at(std::size_t(index)); }

    // The scan read: its size and, when the finder looked (frameSize given), the frames it found.
    void ScanRead(int index, std::int32_t width, std::int32_t height,
                  const std::optional<std::vector<TScanFrame>>& found, TPoint frameSize,
                  TFrameAccuracy accuracy = TFrameAccuracy::Exact);
    // Whether a cut of the scan with this user's frame needs the finder first: not read, read
    // without a search or with another frame, or its frames only drawn.
    bool NeedsSearchForCut(int index, TPoint frameSize) const;
    void ScanUnreadable(int index);
    void ThumbnailMade(int index);
    // The crop frame moved by hand on the scan as loaded: it stands on the found frame it
    // overlaps most, else it is the scan's one frame placed by hand.
    void PlacedByHand(int index, const TScanRect& crop);
    void ForgetHand(int index);
    // A crop saved: number from 1 among the found frames, none for the scan's own name.
    void Saved(int index, std::optional<int> number);

    // The first scan after `after` whose thumbnail is still to make, or -1.
    int NextPending(int after = -1) const;
    // Whether save all has anything to do on the scan: a frame found or placed by hand and not yet
    // saved, or not read yet (it will be searched when saved).
    bool WantsSaving(int index) const;
    // The cuts of a read scan, in order along the film: each found frame not saved, with the crop
    // frame placed on it as the window places it or where the user put it by hand; a scan without
    // found frames only with its frame placed by hand. frameSize is turned to the scan already.
    std::vector<TSaveAllCut> CutsToSave(int index, TPoint frameSize) const;

private:
    std::vector<TOverviewScan> FScans;
};

// Where the thumbnails lie in the strip: side by side, each as high as the
// strip's inner height and as wide as its scan's shape asks (3:2 until read).
struct TStripLayout {
    std::vector<TScanRect> Thumbs;  // strip coordinates, x from the strip's left end
    std::int32_t TotalWidth = 0;
};

inline constexpr std::int32_t kStripMargin = 4;
inline constexpr std::int32_t kStripGap = 6;

TStripLayout LayoutStrip(const std::vector<TOverviewScan>& scans, std::int32_t stripHeight);

// What a click at (x, y) in strip coordinates hits: a scan and, when on one
// of its frames, that frame (index into its Frames).
struct TStripHit {
    int Scan = -1;
    std::optional<int> Frame;
    friend bool operator==(const TStripHit&, const TStripHit&) = default;
};
TStripHit HitInStrip(const TOverview& overview, const TStripLayout& layout, std::int32_t x, std::int32_t y);

// A frame's rectangle in its thumbnail's place in the strip: the hand-placed crop frame, else the found frame.
TScanRect FrameInThumb(const TOverviewScan& scan, const TOverviewFrame& frame, const TScanRect& thumb);
TFrameLook LookOf(const TOverviewFrame& frame);

// The scroll offset that keeps a thumbnail in a view `viewWidth` wide: unchanged when it is in view,
// else the least move that brings it in.
std::int32_t ScrollToShow(const TScanRect& thumb, std::int32_t viewWidth, std::int32_t scroll);

// Hidden for a batch of one unless the user showed it; for several, as the setting says.
bool OverviewVisible(int batchSize, bool shownForBatches, bool shownForOne);
