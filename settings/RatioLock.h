#pragma once
// Whether the frame-size fields keep the ratio between them.
#include <cstdint>

enum class TRatioLock {
    Locked,  // a change of one field rescales the other
    Free,    // either field changes alone and sets the ratio
    // The program is setting the fields itself; neither rescales the other.
    // Never stored: it lasts as long as a TCouplingSuspended.
    Suspended,
};

// The settings file stores 0 for locked and 1 for free; any other stored
// value means free.
TRatioLock RatioLockFromStored(std::int32_t stored);
std::int32_t StoredRatioLock(TRatioLock lock);

// While the program sets both size fields itself the coupling rests, so
// neither field rescales the other; the lock comes back on every path.
class TCouplingSuspended {
public:
    explicit TCouplingSuspended(TRatioLock& lock) : FLock(lock), FSaved(lock) { FLock = TRatioLock::Suspended; }
    ~TCouplingSuspended() { FLock = FSaved; }
    TCouplingSuspended(const TCouplingSuspended&) = delete;
    TCouplingSuspended& operator=(const TCouplingSuspended&) = delete;

private:
    TRatioLock& FLock;
    const TRatioLock FSaved;
};
