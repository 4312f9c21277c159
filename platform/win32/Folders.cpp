// The program's folder and the user's settings folder.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cwchar>

#include "PlatformProcess.h"

namespace platform {

std::filesystem::path ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length proves it whole.
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        // Tries 260, 520, 1040 and so on until the path fits.
        path.resize(path.size() * 2);
    }
}

std::filesystem::path UserConfigFolder()
{
    // Starts null because it is freed whether or not the call succeeds, and CoTaskMemFree accepts
    // null.
    wchar_t* roaming = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        folder = roaming;
    ::CoTaskMemFree(roaming);
    if (folder.empty()) {
        // An unset and an empty APPDATA both give an empty result, not a relative folder.
        if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData != nullptr && *appData != L'\0')
            folder = appData;
        else
            return {};
    }
    return folder / L"Vellora";
}

}  // namespace platform
