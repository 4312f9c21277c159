#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "CropTIFFUnit.h"
#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "PlatformProcess.h"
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
    const std::string program = QCoreApplication::applicationDirPath().toStdString();
    // The same user folder vellora-trim reads, on every system.
    const std::filesystem::path folder = SettingsFolder(
        platform::PathFromUtf8(program), platform::FolderIsWritable(program), platform::UserConfigFolder());
    return QString::fromStdString(platform::Utf8FromPath(folder));
}
