/*
 * Picks the noun form from the last two digits before the last one, so that 11 to 14 take many:
 * 112 takes many, 122 few.
 */
#include "PluralForm.h"

std::string PluralForm(std::int64_t number, const std::string& one, const std::string& many, const std::string& few)
{
    // The sign plays no part in the agreement.
    const std::uint64_t n = number < 0 ? 0 - std::uint64_t(number) : std::uint64_t(number);
    if (n == 0)
        return many;
    const std::uint64_t lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    const std::uint64_t last = n % 10;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}
