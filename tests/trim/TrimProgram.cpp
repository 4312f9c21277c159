/*
 * Starts a program with its standard streams tied to files and collects the result. RunTrimProgram
 * writes the input, spawns, waits and then reads both outputs back, while StartTrimProgram returns
 * at once and leaves the waiting to its caller. Files instead of pipes let the child write any
 * amount without the parent having to read along.
 */
#include "TrimProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "TempFolder.h"

extern char** environ;

namespace {

int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& out,
          const std::string& err, const std::string& in = "/dev/null")
{
    // The first entry is the program itself. The pointers borrow from the caller's strings, which
    // outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns its error number directly. The actions are destroyed before the check,
    // so the throw does not leak them.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

}  // namespace

std::vector<std::string> TProgramRun::OutLines() const
{
    // getline drops the line feed and yields no extra empty line after the last one; empty output
    // gives an empty list.
    std::vector<std::string> lines;
    std::istringstream in(Out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TProgramRun RunTrimProgram(const std::vector<std::string>& arguments, const std::string& program,
                           const std::string& input)
{
    const TTempFolder streams;
    const std::string in = streams.WriteFile("in", input);
    const pid_t pid =
        Spawn(program.empty() ? VELLORA_TRIM_PROGRAM : program, arguments, streams / "out", streams / "err", in);
    // The output files are complete only once the process has ended, so the wait must come before
    // the reads.
    int status = 0;
    ::waitpid(pid, &status, 0);
    TProgramRun run;
    // A process ended by a signal has no exit status; -1 cannot be confused with a real one, which
    // is 0 to 255.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<std::uint8_t> out = ReadFileBytes(streams / "out"), err = ReadFileBytes(streams / "err");
    run.Out.assign(out.begin(), out.end());
    run.Err.assign(err.begin(), err.end());
    return run;
}

int StartTrimProgram(const std::vector<std::string>& arguments)
{
    return Spawn(VELLORA_TRIM_PROGRAM, arguments, "/dev/null", "/dev/null");
}
