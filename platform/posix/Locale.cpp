#include <langinfo.h>
#include <locale.h>

#include <string_view>

#include "PlatformProcess.h"

namespace platform {

TLocaleSeparators LocaleSeparators()
{
    TLocaleSeparators separators;
    // The user's locale without touching the process's own, which stays "C"
    // for the program's parsing and printing.
    const locale_t user = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", locale_t(0));
    if (user == locale_t(0))
        return separators;
    if (const std::string_view point = nl_langinfo_l(RADIXCHAR, user); !point.empty())
        separators.Decimal = std::string(point);
    if (const std::string time = TimeSeparatorOf(nl_langinfo_l(T_FMT, user)); !time.empty())
        separators.Time = time;
    freelocale(user);
    return separators;
}

}  // namespace platform
