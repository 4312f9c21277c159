#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "Startup.h"

namespace {

class TQtDialogs final : public TDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, parent);
        box.exec();
    }

    QStringList OpenFiles(QWidget* parent, const QString& startFolder, const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, QString(), startFolder, filter);
    }

    QString ChooseFolder(QWidget* parent, const QString& startFolder) override
    {
        return QFileDialog::getExistingDirectory(parent, QString(), startFolder);
    }

    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override
    {
        const QColor colour = QColorDialog::getColor(initial, parent);
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    }
};

}  // namespace

std::unique_ptr<TDialogs> MakeQtDialogs() { return std::make_unique<TQtDialogs>(); }
