/*
 * Copies the platform's decimal and time separators into a new settings record, setting no other
 * field.
 */
#include "LocaleSeparators.h"

#include "PlatformProcess.h"

TRegionalSettings LocaleRegionalSettings()
{
    const platform::TLocaleSeparators separators = platform::LocaleSeparators();
    TRegionalSettings regional;
    regional.DecimalSeparator = separators.Decimal;
    regional.TimeSeparator = separators.Time;
    return regional;
}
