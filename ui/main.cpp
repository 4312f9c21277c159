#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "CloseRequests.h"
#include "CommandLine.h"
#include "JobRegistry.h"
#include "PlatformProcess.h"
#include "Startup.h"
#include "TIFFTagUtils.h"
#include "Unit1.h"

namespace {

// Asks the open dialogs to give up first, so the window can close behind them.
void CloseFromOutside(TForm1& form)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    QTimer::singleShot(0, &form, &QWidget::close);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the toolkit starts, so they work without a display.
    std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());  // the program's own name
    const TLaunch launch = ParseCommandLine(arguments);
    switch (launch.Action) {
    case TLaunchAction::ShowHelp:
        std::fputs(CommandLineHelpText().c_str(), stdout);
        return 0;
    case TLaunchAction::ShowVersion:
        std::fputs(CommandLineVersionText(GetVersionText(false)).c_str(), stdout);
        return 0;
    case TLaunchAction::Refuse:
        std::fputs(CommandLineErrorText(launch).c_str(), stderr);
        return 2;
    case TLaunchAction::Run:
        break;
    }

    int exitCode = 0;
    {
        QApplication app(argc, argv);
        TCloseRequests closeRequests;
        const bool themed = InitialiseApplication(app);
        if (!themed)
            QMessageBox::warning(
                nullptr, QString::fromUtf8(kApplicationTitle),
                QStringLiteral("Стиль оформления Fusion недоступен; окно будет в обычном оформлении."));

        TForm1 form;
        if (const QScreen* screen = form.screen()) {
            const QRect available = screen->availableGeometry();
            form.move(available.center() - form.rect().center());
        }
        QObject::connect(&closeRequests, &TCloseRequests::Requested, &form, [&form] { CloseFromOutside(form); });
        form.show();

        if (!launch.Files.empty()) {
            QStringList files;
            for (const std::string& file : launch.Files)
                files.append(QString::fromStdString(file));
            // As a drop would: once the window is on the screen.
            QTimer::singleShot(0, &form, [&form, files] { form.OpenFileList(files); });
        }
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
