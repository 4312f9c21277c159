#include "Startup.h"

#include <QApplication>
#include <QLocale>

#include "CropTIFFUnit.h"
#include "Theme.h"

namespace {

// The separator between hours and minutes in the user's short time format.
QString TimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    return QStringLiteral(":");
}

}  // namespace

bool InitialiseApplication(QApplication& app)
{
    const bool themed = ApplyCharcoalTheme(app);
    app.setFont(WindowFont());
    const QLocale locale;
    TRegionalSettings regional;
    regional.DecimalSeparator = locale.decimalPoint().toStdString();
    regional.TimeSeparator = TimeSeparator(locale).toStdString();
    SetRegionalSettings(regional);
    return themed;
}
