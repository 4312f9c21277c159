/*
 * Converts the lock to and from its stored integer; 0 alone means locked.
 */
#include "RatioLock.h"

TRatioLock RatioLockFromStored(std::int32_t stored) { return stored == 0 ? TRatioLock::Locked : TRatioLock::Free; }

std::int32_t StoredRatioLock(TRatioLock lock) { return lock == TRatioLock::Locked ? 0 : 1; }
