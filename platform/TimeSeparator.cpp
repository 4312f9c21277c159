#include <cctype>

#include "PlatformProcess.h"

namespace platform {

namespace {

// The conversions that stand for a whole time: expanded, so that their separator shows.
std::string Expanded(char conversion)
{
    switch (conversion) {
    case 'T':
        return "%H:%M:%S";
    case 'R':
        return "%H:%M";
    case 'r':
        return "%I:%M:%S %p";
    default:
        return {};
    }
}

}  // namespace

std::string TimeSeparatorOf(const std::string& strftimeFormat)
{
    for (std::size_t i = 0; i < strftimeFormat.size(); ++i) {
        const char c = strftimeFormat[i];
        if (c == '%') {
            // A modifier (E, O) and the conversion after it are one directive.
            std::size_t end = i + 1;
            while (end < strftimeFormat.size() && (strftimeFormat[end] == 'E' || strftimeFormat[end] == 'O'))
                ++end;
            if (end >= strftimeFormat.size())
                return {};
            if (const std::string whole = Expanded(strftimeFormat[end]); !whole.empty())
                return TimeSeparatorOf(whole);
            i = end;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c)) && !std::isspace(static_cast<unsigned char>(c)) && c != '\'')
            return std::string(1, c);
    }
    return {};
}

}  // namespace platform
