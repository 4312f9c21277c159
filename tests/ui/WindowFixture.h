#pragma once
// The real main window for tests: settings in a temporary folder, dialogs
// answered by a fake, images installed as a finished load installs them.
#include <QColor>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "Dialogs.h"
#include "Unit1.h"

class TFakeDialogs : public TDialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { Messages.push_back(text); }
    QStringList OpenFiles(QWidget*, const QString& startFolder, const QString& filter) override
    {
        OpenStart = startFolder;
        OpenFilter = filter;
        return std::exchange(OpenAnswer, {});
    }
    QString ChooseFolder(QWidget*, const QString& startFolder) override
    {
        FolderStart = startFolder;
        return std::exchange(FolderAnswer, {});
    }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override
    {
        if (ColourAnswers.empty())
            return std::nullopt;
        const QColor colour = ColourAnswers.front();
        ColourAnswers.pop_front();
        return colour;
    }

    std::optional<int> ShowSummaryWithFiles(QWidget*, const QString& text, const QStringList& files) override
    {
        Summaries.push_back(text);
        SummaryFiles = files;
        return std::exchange(SummaryAnswer, std::nullopt);
    }

    QStringList Messages;
    // Each summary shown, the files listed with the last, and which to open next time.
    QStringList Summaries;
    QStringList SummaryFiles;
    std::optional<int> SummaryAnswer;
    std::deque<QColor> ColourAnswers;
    // The next answer of each file dialog (empty: cancelled) and what it was shown.
    QStringList OpenAnswer;
    QString FolderAnswer;
    QString OpenStart, OpenFilter, FolderStart;
};

// A bitmap of one colour.
TSharedBitmap MakeBitmap(int width, int height, QColor colour = QColor(40, 80, 120));
TLoadResult MakeImage(int width, int height, QColor colour = QColor(40, 80, 120));
// The file the made images are shown as.
inline const QString kImageFile = QStringLiteral("/scans/кадр 01.tif");

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window on the settings folder and shows it, active.
    TForm1& OpenWindow();
    // Destroys the window, which writes the settings files.
    void CloseWindow();
    void Install(int width, int height);

    // Sends a key to whatever has the focus, as typing does.
    void Click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QWidget* KeyTarget() const;
    // Paints the view once, as the screen would, and returns what it shows.
    QImage PaintView();

    QString SettingsFile(const char* name) const;

    QTemporaryDir Folder;
    std::shared_ptr<TFakeDialogs> Dialogs = std::make_shared<TFakeDialogs>();
    TRenderFunction Render;                             // the render worker's; null: the real one
    TFilmFrameFinder FindFrame;                         // null: the real finder
    std::function<void(const std::string&)> ReadAhead;  // null: the real read ahead
    std::unique_ptr<TForm1> Form;
};
