// A mapped source cut short under the reader.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "PlatformProcess.h"

namespace platform {

namespace {

std::atomic<const char*> truncatedMessage{nullptr};

// Reading a page the file no longer has raises EXCEPTION_IN_PAGE_ERROR;
// nothing past that read can go on. TerminateProcess skips the libraries'
// detach code, which may wait on locks the failed read holds.
LONG CALLBACK EndOnPageError(EXCEPTION_POINTERS* exception)
{
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_IN_PAGE_ERROR)
        return EXCEPTION_CONTINUE_SEARCH;
    if (const char* message = truncatedMessage.load())
        WriteToStandardError(message, std::strlen(message));
    ::TerminateProcess(::GetCurrentProcess(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void EndOnTruncatedMapping(const char* message)
{
    if (truncatedMessage.exchange(message) == nullptr)
        ::AddVectoredExceptionHandler(1, EndOnPageError);
}

}  // namespace platform
