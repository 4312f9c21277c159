/*
 * Keeps what is known of each scan's frames, derives from it the cuts still to save, and maps
 * frames to places in the thumbnail strip. SetBatch starts each scan as pending; ScanRead,
 * PlacedByHand and Saved then change its record, and CutsToSave and the strip functions read it. A
 * scan's Frames hold either found frames alone, or a single frame placed by hand, or nothing, and
 * PlacedByHand relies on this when it indexes them. The updating methods ignore an index outside
 * the batch, while the queries that go through Scan throw std::out_of_range.
 */
#include "Overview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "FilmFramePlacement.h"

namespace {

// The shape a thumbnail takes before its scan is read.
constexpr double kPendingAspect = 1.5;

// The right and bottom edges lie outside, so touching rectangles do not both claim a point. The
// sums are made in 64 bits because Left + Width could overflow 32.
bool ContainsPoint(const TScanRect& rect, std::int32_t x, std::int32_t y)
{
    return x >= rect.Left && y >= rect.Top && std::int64_t(x) < std::int64_t(rect.Left) + rect.Width &&
           std::int64_t(y) < std::int64_t(rect.Top) + rect.Height;
}

TScanRect ScaledInto(const TScanRect& thumb, std::int32_t scanWidth, std::int32_t scanHeight, std::int64_t left,
                     std::int64_t top, std::int64_t width, std::int64_t height)
{
    if (scanWidth <= 0 || scanHeight <= 0)
        return {};
    const double sx = double(thumb.Width) / scanWidth;
    const double sy = double(thumb.Height) / scanHeight;
    // Both edges are rounded, not the width, so frames that touch in the scan touch in the
    // thumbnail. With a thumbnail 150 wide for a scan of 3000, a frame at 1000 and 500 wide runs
    // from 50 to 75.
    const auto x0 = std::int32_t(std::lround(double(left) * sx)), y0 = std::int32_t(std::lround(double(top) * sy));
    const auto x1 = std::int32_t(std::lround(double(left + width) * sx));
    const auto y1 = std::int32_t(std::lround(double(top + height) * sy));
    // At least one pixel each way, so that a tiny frame can still be hit.
    return {thumb.Left + x0, thumb.Top + y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

TOverviewFrame HandOnly(const TScanRect& crop)
{
    TOverviewFrame frame;
    frame.Hand = crop;
    return frame;
}

}  // namespace

void TOverview::SetBatch(const std::vector<std::string>& files)
{
    FScans.clear();
    FScans.reserve(files.size());
    for (const std::string& file : files) {
        TOverviewScan scan;
        scan.File = file;
        FScans.push_back(std::move(scan));
    }
}

// Rebuilds the frame list from a new reading. Hand placement and the saved mark pass from old
// frame to new one by position; a frame placed by hand without a found one survives only if this
// reading brings no found frames.
void TOverview::ScanRead(int index, std::int32_t width, std::int32_t height,
                         const std::optional<std::vector<TScanFrame>>& found, TPoint frameSize, TFrameAccuracy accuracy)
{
    if (index < 0 || index >= Count())
        return;
    TOverviewScan& scan = FScans[std::size_t(index)];
    // What the user placed by hand and saved stays; the found frames are replaced.
    std::vector<TOverviewFrame> kept;
    std::optional<TScanRect> handOnly;
    for (const TOverviewFrame& frame : scan.Frames)
        if (!frame.Found && frame.Hand)
            handOnly = frame.Hand;
    scan.Width = width;
    scan.Height = height;
    scan.SearchedWith = found ? frameSize : TPoint{};
    scan.Accuracy = accuracy;
    if (!found) {
        scan.State = TOverviewState::NotSearched;
    } else {
        scan.State = found->empty() ? TOverviewState::Declined : TOverviewState::Found;
        for (std::size_t i = 0; i < found->size(); ++i) {
            TOverviewFrame frame;
            frame.Found = (*found)[i];
            if (i < scan.Frames.size() && scan.Frames[i].Found) {
                frame.Hand = scan.Frames[i].Hand;
                frame.Saved = scan.Frames[i].Saved;
            }
            kept.push_back(frame);
        }
    }
    if (kept.empty() && handOnly)
        kept.push_back(HandOnly(*handOnly));
    scan.Frames = std::move(kept);
}

void TOverview::ScanUnreadable(int index)
{
    if (index >= 0 && index < Count())
        FScans[std::size_t(index)].State = TOverviewState::Unreadable;
}

void TOverview::PlacedByHand(int index, const TScanRect& crop)
{
    if (index < 0 || index >= Count())
        return;
    TOverviewScan& scan = FScans[std::size_t(index)];
    std::vector<TScanFrame> found;
    for (const TOverviewFrame& frame : scan.Frames)
        if (frame.Found)
            found.push_back(*frame.Found);
    if (found.empty()) {
        scan.Frames = {HandOnly(crop)};
        return;
    }
    // Here `found` and scan.Frames share their indexes, since a list with found frames holds
    // nothing else, so the index returned fits both. When none is returned, the crop is not
    // recorded.
    const std::optional<int> on = MostOverlappedFrame(found, crop.Left, crop.Top, crop.Width, crop.Height);
    if (on)
        scan.Frames[std::size_t(*on)].Hand = crop;
}

void TOverview::ForgetHand(int index)
{
    if (index < 0 || index >= Count())
        return;
    std::vector<TOverviewFrame>& frames = FScans[std::size_t(index)].Frames;
    // A frame without Found exists only through its hand placement, so it goes entirely; the found
    // ones lose just the placement and keep their saved mark.
    std::erase_if(frames, [](const TOverviewFrame& frame) { return !frame.Found; });
    for (TOverviewFrame& frame : frames)
        frame.Hand.reset();
}

void TOverview::Saved(int index, std::optional<int> number)
{
    if (index < 0 || index >= Count())
        return;
    TOverviewScan& scan = FScans[std::size_t(index)];
    if (number && *number >= 1 && *number <= int(scan.Frames.size()))
        scan.Frames[std::size_t(*number - 1)].Saved = true;
    else if (!number)
        scan.SavedWhole = true;
    // A scan of one frame is saved under its own name.
    if (!number && scan.Frames.size() == 1)
        scan.Frames.front().Saved = true;
}

void TOverview::ThumbnailMade(int index)
{
    if (index >= 0 && index < Count())
        FScans[std::size_t(index)].Thumbnail = true;
}

int TOverview::NextPending(int after) const
{
    for (int i = std::max(0, after + 1); i < Count(); ++i) {
        const TOverviewScan& scan = FScans[std::size_t(i)];
        if (!scan.Thumbnail && scan.State != TOverviewState::Unreadable)
            return i;
    }
    return -1;
}

bool TOverview::NeedsSearchForCut(int index, TPoint frameSize) const
{
    const TOverviewScan& scan = Scan(index);
    // An empty result is an answer too, so a declined scan is not searched again for the same
    // frame size unless it was only drawn.
    const bool known = scan.State == TOverviewState::Found || scan.State == TOverviewState::Declined;
    return !known || !(scan.SearchedWith == frameSize) || scan.Accuracy == TFrameAccuracy::Drawn;
}

bool TOverview::WantsSaving(int index) const
{
    const TOverviewScan& scan = Scan(index);
    if (scan.State == TOverviewState::Unreadable)
        return false;
    if (scan.State == TOverviewState::Pending || scan.State == TOverviewState::NotSearched)
        return true;
    // A declined scan with no frames gives false, as any_of does on an empty list; one with an
    // unsaved hand placement gives true.
    return std::any_of(scan.Frames.begin(), scan.Frames.end(), [](const TOverviewFrame& f) { return !f.Saved; });
}

std::vector<TSaveAllCut> TOverview::CutsToSave(int index, TPoint frameSize) const
{
    const TOverviewScan& scan = Scan(index);
    std::vector<TSaveAllCut> cuts;
    const int count = int(scan.Frames.size());
    for (int i = 0; i < count; ++i) {
        const TOverviewFrame& frame = scan.Frames[std::size_t(i)];
        if (frame.Saved)
            continue;
        TSaveAllCut cut;
        // The number is the place among all frames, saved or not, so it does not shift as frames
        // get saved: of three frames with the first saved, the cuts are 2 and 3 of 3.
        cut.Number = i + 1;
        // A count of 1 makes TSaveAllRun::CutSaved report the crop under the scan's own name,
        // without a number.
        cut.Count = frame.Found ? count : 1;
        cut.Size = frameSize;
        if (frame.Hand) {
            cut.Pos = {frame.Hand->Left, frame.Hand->Top};
            cut.Size = {frame.Hand->Width, frame.Hand->Height};
        } else if (frame.Found) {
            cut = CutOnFoundFrame(*frame.Found, i + 1, count, frameSize, scan.Width, scan.Height);
        } else {
            continue;
        }
        cuts.push_back(cut);
    }
    return cuts;
}

TStripLayout LayoutStrip(const std::vector<TOverviewScan>& scans, std::int32_t stripHeight)
{
    TStripLayout layout;
    // A strip 108 high gives thumbnails 100 high; two pending scans are then 150 wide at x 4 and
    // 160, and the total width is 314.
    const std::int32_t height = std::max(1, stripHeight - 2 * kStripMargin);
    std::int32_t x = kStripMargin;
    for (const TOverviewScan& scan : scans) {
        const double aspect = scan.Width > 0 && scan.Height > 0 ? double(scan.Width) / scan.Height : kPendingAspect;
        // The width is held between one pixel and 20 heights, so a scan of extreme shape neither
        // vanishes nor fills the strip.
        const auto width = std::int32_t(std::clamp(std::lround(height * aspect), 1L, 20L * height));
        layout.Thumbs.push_back({x, kStripMargin, width, height});
        x += width + kStripGap;
    }
    // Each thumbnail added a gap after itself; the last one's gap is taken back.
    layout.TotalWidth = x - (scans.empty() ? 0 : kStripGap) + kStripMargin;
    return layout;
}

TScanRect FrameInThumb(const TOverviewScan& scan, const TOverviewFrame& frame, const TScanRect& thumb)
{
    if (frame.Hand)
        return ScaledInto(thumb, scan.Width, scan.Height, frame.Hand->Left, frame.Hand->Top, frame.Hand->Width,
                          frame.Hand->Height);
    if (frame.Found)
        return ScaledInto(thumb, scan.Width, scan.Height, frame.Found->Left, frame.Found->Top, frame.Found->Width,
                          frame.Found->Height);
    return {};
}

TFrameLook LookOf(const TOverviewFrame& frame) { return frame.Hand ? TFrameLook::Hand : TFrameLook::Found; }

TStripHit HitInStrip(const TOverview& overview, const TStripLayout& layout, std::int32_t x, std::int32_t y)
{
    TStripHit hit;
    for (std::size_t i = 0; i < layout.Thumbs.size() && int(i) < overview.Count(); ++i) {
        if (!ContainsPoint(layout.Thumbs[i], x, y))
            continue;
        hit.Scan = int(i);
        const TOverviewScan& scan = overview.Scan(int(i));
        if (scan.State == TOverviewState::NotSearched)
            return hit;
        // There is no break: where frames overlap, the last one in the list wins.
        for (std::size_t f = 0; f < scan.Frames.size(); ++f)
            if (ContainsPoint(FrameInThumb(scan, scan.Frames[f], layout.Thumbs[i]), x, y))
                hit.Frame = int(f);
        return hit;
    }
    return hit;
}

std::int32_t ScrollToShow(const TScanRect& thumb, std::int32_t viewWidth, std::int32_t scroll)
{
    const std::int32_t left = thumb.Left - kStripMargin;
    const std::int32_t right = thumb.Left + thumb.Width + kStripMargin;
    // A thumbnail that is wider than the view with its margins cannot fit, so its left end is
    // shown.
    if (left < scroll || right - left > viewWidth)
        return std::max(0, left);
    // With a view of 200 at scroll 0, a thumbnail at 160 and 150 wide reaches 314 with its margin,
    // so the scroll becomes 114.
    if (right > scroll + viewWidth)
        return right - viewWidth;
    return scroll;
}

bool OverviewVisible(int batchSize, bool shownForBatches, bool shownForOne)
{
    if (batchSize <= 0)
        return false;
    return batchSize == 1 ? shownForOne : shownForBatches;
}
