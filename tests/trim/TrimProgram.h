#pragma once
// Runs vellora-trim as a user runs it and keeps what it said.
#include <string>
#include <vector>

struct TProgramRun {
    int Status = -1;  // the exit status; -1 when it did not exit
    std::string Out, Err;
    std::vector<std::string> OutLines() const;
};

// `program` empty: the built vellora-trim. Standard error is no terminal;
// standard input is `input`, or nothing when it is empty.
TProgramRun RunTrimProgram(const std::vector<std::string>& arguments, const std::string& program = {},
                           const std::string& input = {});

// Starts it and returns its process id, for a test that stops it midway.
int StartTrimProgram(const std::vector<std::string>& arguments);
