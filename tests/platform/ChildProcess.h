#pragma once
// This test program started again in a role of its own (ChildRoles.h), to
// be killed part way or to report what it received.
#include <cstdint>
#include <string>
#include <vector>

class TChildProcess {
public:
    explicit TChildProcess(const std::vector<std::string>& arguments);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    std::int64_t Id() const { return FId; }
    // Ends it at once, as a power cut or the task manager would, and waits
    // until it is gone.
    void Kill();
    // Its exit status once it has ended.
    int Wait();

private:
    std::int64_t FId = 0;
    std::intptr_t FHandle = 0;  // the process handle on Windows
    bool FEnded = false;
};
