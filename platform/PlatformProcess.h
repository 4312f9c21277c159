#pragma once
// The process and its surroundings: identity, other processes, the
// program's folders, the console, stop requests and the regional
// separators. Strings are UTF-8.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

std::int64_t CurrentProcessId();
// True only when the system says no process `id` runs (so a temporary of a
// process that may still write is never taken).
bool ProcessIsGone(std::int64_t id);
// From the system's random source; 0 when it has none to give.
std::uint32_t RandomWord() noexcept;
// Whether the system runs 64-bit programs (for a 32-bit build's texts).
bool SystemIs64Bit();

// Lowest CPU and disk priority for the calling thread; may do nothing.
void LowerThisThreadsPriority() noexcept;

// The command line as UTF-8 (on Windows from the wide command line, not
// the ANSI code page `argv` is in).
std::vector<std::string> CommandLineArguments(int argc, char* argv[]);
// UTF-8 text on the console (SetConsoleOutputCP(CP_UTF8)); nothing on POSIX.
void PrepareConsole();
bool StandardErrorIsTerminal();
// Safe inside a signal handler.
void WriteToStandardError(const char* text, std::size_t size) noexcept;

std::filesystem::path ProgramFolder();
// Where a user's settings live when the program's own folder is not
// writable: $XDG_CONFIG_HOME/vellora or ~/.config/vellora; %APPDATA%\Vellora.
std::filesystem::path UserConfigFolder();

// A source cut short by another program while it is mapped: writes
// `message` to standard error and ends the process with status 1, so a file
// being written vanishes (SIGBUS; EXCEPTION_IN_PAGE_ERROR).
void EndOnTruncatedMapping(const char* message);

// Stop requests (SIGTERM; the console's close and Ctrl+Break): after
// HoldStopRequests, none ends the process; WaitForStopRequest returns true
// when one came within `milliseconds`. Call HoldStopRequests before any
// thread starts.
void HoldStopRequests();
bool WaitForStopRequest(int milliseconds);
// Ends a WaitForStopRequest now, with false, so a watcher that is told to
// finish does not sit out its wait; a later wait returns at once. Does
// nothing before HoldStopRequests.
void WakeStopWaiter();

// The window's close requests (SIGTERM, SIGINT; the console's close):
// ListenForCloseRequests starts catching them and returns a handle a
// notifier can watch (a pipe's read end on POSIX), or kNoWakeHandle where
// there is none and the caller polls TakeCloseRequests.
inline constexpr std::intptr_t kNoWakeHandle = -1;
std::intptr_t ListenForCloseRequests();
// True when requests came since the last call; drains them.
bool TakeCloseRequests();
void StopListeningForCloseRequests();

struct TLocaleSeparators {
    std::string Decimal = ".";
    std::string Time = ":";
};
// The user's separators as the system's regional settings state them,
// without touching the process's own locale, which stays "C".
TLocaleSeparators LocaleSeparators();
// The separator between hours and minutes in a strftime format ("%H:%M" →
// ":"); empty when the format shows none. Portable: the POSIX side reads it
// off the locale's time format.
std::string TimeSeparatorOf(const std::string& strftimeFormat);

}  // namespace platform
