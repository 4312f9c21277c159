/*
 * Both methods copy the whole struct under one mutex, so a reader gets no half-published mix.
 */
#include "Adjustments.h"

void TPublishedAdjustments::Publish(const TAdjustments& adjustments)
{
    std::lock_guard lock(FMutex);
    FAdjustments = adjustments;
}

TAdjustments TPublishedAdjustments::Read() const
{
    std::lock_guard lock(FMutex);
    return FAdjustments;
}
