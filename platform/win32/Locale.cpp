// The user's regional separators, as Windows' regional settings give them.
#include <windows.h>

#include "PlatformProcess.h"
#include "Utf16.h"

namespace platform {

namespace {

std::string UserLocaleText(LCTYPE item)
{
    wchar_t text[16];
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, static_cast<int>(std::size(text)));
    // The length counts the terminating null: "," returns 2 and one character is converted. A
    // failure (0) and an empty text (1) both give an empty string.
    return length > 1 ? win32::Utf8(text, length - 1) : std::string();
}

}  // namespace

TLocaleSeparators LocaleSeparators()
{
    TLocaleSeparators separators;
    // An empty answer leaves the default separator of TLocaleSeparators in place.
    if (std::string decimal = UserLocaleText(LOCALE_SDECIMAL); !decimal.empty())
        separators.Decimal = std::move(decimal);
    if (std::string time = UserLocaleText(LOCALE_STIME); !time.empty())
        separators.Time = std::move(time);
    return separators;
}

}  // namespace platform
