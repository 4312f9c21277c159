#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "Startup.h"
#include "Unit1.h"

int main(int argc, char* argv[])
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
    return app.exec();
}
