#pragma once
// Every modal dialog of the window goes through this seam, so that tests can
// answer them without a dialog ever blocking.
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A message with an OK button, centred on the screen.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Files to open; empty when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const QString& startFolder, const QString& filter) = 0;
    // A folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& startFolder) = 0;
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) = 0;
    // A summary with a list of files under it; the index of the file the user
    // chose to open, or none when closed.
    virtual std::optional<int> ShowSummaryWithFiles(QWidget* parent, const QString& text, const QStringList& files) = 0;
};

std::unique_ptr<TDialogs> MakeQtDialogs();
