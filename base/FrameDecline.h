#pragma once
// Why the frame finder found no film frame. The finder gives the reason and
// the window words it, so the reason lives below both of them.

enum class TFrameDecline {
    None,            // a frame was found
    SizeMismatch,    // the sample count does not match the size given
    TooSmall,        // too small to hold a frame worth finding
    NoEdge,          // no edge of a frame stands out
    Ambiguous,       // several frames are about as likely
    EdgesDisagree,   // the edges found do not belong to one frame
    AlreadyCut,      // the scan is already cut to the picture
    OtherFrameSize,  // a clear frame, of another size than the user's frame
};
