#pragma once
// The display adjustments as the track bars set them, and the one copy of
// them that worker threads may read: the window publishes every change, a
// job takes a snapshot at the moment it renders.
#include <cstdint>
#include <mutex>

struct TAdjustments {
    std::int32_t Brightness = 0;
    double SContrast = 0.0;
    double Gamma = 1.0;
    friend bool operator==(const TAdjustments&, const TAdjustments&) = default;
};

class TPublishedAdjustments {
public:
    void Publish(const TAdjustments& adjustments);
    TAdjustments Read() const;

private:
    mutable std::mutex FMutex;
    TAdjustments FAdjustments;
};
