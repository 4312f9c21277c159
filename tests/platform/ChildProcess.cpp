/*
 * Starts this same executable again with the given arguments and ends it or waits for it, once
 * through the Windows API and once through fork and exec. The constructor throws when no child
 * could be created, and the destructor kills a child nobody has waited for, so a test that stops
 * early leaves none behind. Wait sets FEnded, which keeps Kill from touching a process that has
 * already ended.
 */
#include "ChildProcess.h"

#include <stdexcept>

#include "TempFolder.h"

#if defined(_WIN32)
#include <windows.h>

namespace {

// As CommandLineToArgvW reads it back: backslashes are literal unless a
// quote follows them, so those before a quote and before the closing one
// are doubled.
std::wstring Quoted(const std::string& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : TestPath(argument).wstring()) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three and the quote (2 * 1 + 1); before another
        // character the run is copied as it is.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::wstring ThisProgram()
{
    wchar_t path[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
    return std::wstring(path, length);
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& arguments)
{
    std::wstring line = L"\"" + ThisProgram() + L"\"";
    for (const std::string& argument : arguments)
        line += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("CreateProcessW failed");
    ::CloseHandle(started.hThread);
    // The process handle stays open until the destructor, as waiting and reading the exit code
    // need it.
    FHandle = reinterpret_cast<std::intptr_t>(started.hProcess);
    FId = started.dwProcessId;
}

TChildProcess::~TChildProcess()
{
    if (!FEnded)
        Kill();
    ::CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

void TChildProcess::Kill()
{
    if (FEnded)
        return;
    ::TerminateProcess(reinterpret_cast<HANDLE>(FHandle), 9);
    // Termination is only requested above; the process is gone once this wait returns.
    Wait();
}

int TChildProcess::Wait()
{
    const HANDLE process = reinterpret_cast<HANDLE>(FHandle);
    ::WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process, &status);
    FEnded = true;
    return static_cast<int>(status);
}

#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

TChildProcess::TChildProcess(const std::vector<std::string>& arguments)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // These pointers refer into self and arguments, which both live until the exec.
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // The child leaves through _exit if the exec fails, so it does not run the parent's exit
    // handlers or flush its copied buffers.
    if (pid == 0) {
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    FId = pid;
}

TChildProcess::~TChildProcess()
{
    if (!FEnded)
        Kill();
}

void TChildProcess::Kill()
{
    if (FEnded)
        return;
    ::kill(static_cast<pid_t>(FId), SIGKILL);
    // Until it is reaped, a killed child remains a zombie that still holds its id.
    Wait();
}

int TChildProcess::Wait()
{
    int status = 0;
    ::waitpid(static_cast<pid_t>(FId), &status, 0);
    FEnded = true;
    // Death by a signal is told as in a shell: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif
