/*
 * Answers the TDialogs calls with Qt's own modal dialogs. Every method blocks until the user is
 * done and then returns the answer as a plain value, so no state is kept between calls. The file
 * summary is the one dialog built by hand here; the others use Qt's ready-made ones.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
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
        // A cancelled colour dialog returns an invalid colour, which becomes nullopt so that
        // callers never see one.
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    }

    std::optional<int> ShowSummaryWithFiles(QWidget* parent, const QString& text, const QStringList& files) override
    {
        // The dialog lives on the stack and owns the layout, label, list and buttons made with new
        // below, so they all go when the method returns.
        QDialog dialog(parent);
        dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(text, &dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* list = new QListWidget(&dialog);
        list->addItems(files);
        // With no files the list is hidden, leaving just the text and the OK button.
        list->setVisible(!files.isEmpty());
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
        layout->addWidget(buttons);
        // Both OK and a click on a file accept the dialog, so its result code cannot tell them
        // apart; this stays empty unless a file was clicked. The handler may hold it by reference
        // because exec() returns before it goes out of scope.
        std::optional<int> chosen;
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        // One click on a file opens it.
        QObject::connect(list, &QListWidget::itemClicked, &dialog, [&](QListWidgetItem* item) {
            // The row is also the index in `files`, since addItems keeps their order and the list
            // is not sorted.
            chosen = list->row(item);
            dialog.accept();
        });
        dialog.exec();
        return chosen;
    }
};

}  // namespace

std::unique_ptr<TDialogs> MakeQtDialogs() { return std::make_unique<TQtDialogs>(); }
