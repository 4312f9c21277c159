#include "Startup.h"

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include "CropTIFFUnit.h"
#include "RegionalSettings.h"
#include "SettingsPlace.h"
#include "Theme.h"

namespace {

// The program speaks Russian whatever the user's language, so the toolkit's
// dialogs, buttons and edit menus do too.
void LoadToolkitTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

}  // namespace

bool InitialiseApplication(QApplication& app)
{
    // The name gives the configuration folder; the desktop entry ties the window to its menu item.
    QApplication::setApplicationName(QStringLiteral("vellora"));
    const QString desktopId = QString::fromUtf8(kDesktopId.data(), qsizetype(kDesktopId.size()));
    QApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/%1.svg").arg(desktopId)));
    LoadToolkitTranslations(app);
    const bool themed = ApplyCharcoalTheme(app);
    app.setFont(WindowFont());
    SetRegionalSettings(UserRegionalSettings());
    return themed;
}

QString ProgramSettingsFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    const bool writable = ::access(QFile::encodeName(program).constData(), W_OK) == 0;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const std::filesystem::path folder =
        SettingsFolder(QFile::encodeName(program).toStdString(), writable, QFile::encodeName(config).toStdString());
    return QFile::decodeName(QByteArray::fromStdString(folder.string()));
}
