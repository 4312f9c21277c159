/*
 * Takes the decimal and time separators from Qt's default locale.
 */
#include "RegionalSettings.h"

#include <QLocale>
#include <algorithm>

TRegionalSettings UserRegionalSettings()
{
    const QLocale locale;
    TRegionalSettings regional;
    regional.DecimalSeparator = locale.decimalPoint().toStdString();
    // The separator between hours and minutes in the short time format.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // The first character that is no letter, space or quote: "HH:mm" gives ":". With no such
    // character TimeSeparator keeps its default.
    const auto separator = std::find_if(
        format.begin(), format.end(), [](QChar c) { return !c.isLetter() && !c.isSpace() && c != QLatin1Char('\''); });
    if (separator != format.end())
        regional.TimeSeparator = QString(*separator).toStdString();
    return regional;
}
