#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "JobRegistry.h"
#include "Startup.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        const bool themed = InitialiseApplication(app);
        if (!themed)
            QMessageBox::warning(nullptr, QString(), QStringLiteral("Fusion style is not available."));

        TForm1 form;
        QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
        if (const QScreen* screen = form.screen()) {
            const QRect available = screen->availableGeometry();
            form.move(available.center() - form.rect().center());
        }
        form.show();
        exitCode = app.exec();
    }
    // A file being written is finished first; a load or transform still
    // running is abandoned, and since it may still use the program's static
    // data the process ends without destroying it.
    if (TJobRegistry::Instance().WaitForMustFinishJobs() > 0) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
