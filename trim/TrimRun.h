#pragma once
// A whole run: the files of the paths given, worked on several at once, the
// results told in the order of the files.
#include <cstdio>

#include "TrimOptions.h"
#include "TrimSettings.h"

struct TRunOutput {
    std::FILE* Out = stdout;    // one line per file written
    std::FILE* Err = stderr;    // one line per problem
    bool Progress = false;      // draw the progress bar on Err
    bool StopOnSignal = false;  // a stop request ends the run; platform::HoldStopRequests() came before any thread
};

// The exit status: 0 all written, 1 some file refused, declined or failed,
// 2 when the options cannot be used (an output folder that is not there, a
// list or a report that cannot be opened), kTrimStoppedStatus on SIGTERM.
int RunTrim(const TTrimOptions& options, const TTrimDefaults& defaults, const TRunOutput& output);
