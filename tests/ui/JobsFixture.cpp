/*
 * Gives the job tests a render that can be held back, and helpers that write test scans, open them
 * in the window and wait for its work to end. The fake render shares a mutex and a condition
 * variable with the test: a call records its brightness, then blocks while the gate is closed.
 * Scans are written to disk first, then picked through a prepared dialog answer and a click on the
 * open button.
 */
#include "JobsFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "SpinEdit.h"

TSharedBitmap TFakeRender::operator()(const TRenderImage&, const TAdjustments& adjustments)
{
    std::unique_lock lock(FMutex);
    FStarted.push_back(adjustments.Brightness);
    FChanged.notify_all();
    // Waiting gives up the mutex, so the test can still read the starts and open the gate. With
    // the gate already open the call goes straight through.
    FChanged.wait(lock, [this] { return FOpen; });
    auto bitmap = std::make_shared<TDisplayBitmap>(1, 1);
    // The brightness goes into the first byte so that a test can tell which render a bitmap came
    // from: 10 gives 10, while a negative value wraps, -1 to 255.
    bitmap->Bits()[0] = std::uint8_t(adjustments.Brightness);
    return bitmap;
}

void TFakeRender::Hold()
{
    std::lock_guard lock(FMutex);
    FOpen = false;
}

void TFakeRender::Release()
{
    std::lock_guard lock(FMutex);
    FOpen = true;
    FChanged.notify_all();
}

bool TFakeRender::WaitForStarts(std::size_t count)
{
    std::unique_lock lock(FMutex);
    // Returns false after ten seconds without enough starts, so a render that never begins fails
    // the test instead of hanging it.
    return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FStarted.size() >= count; });
}

std::vector<int> TFakeRender::Started()
{
    std::lock_guard lock(FMutex);
    return FStarted;
}

TTestTiffLayout JobsTest::Layout(int width, int height, int samples, bool bigEndian)
{
    TTestTiffLayout layout;
    layout.BigEndian = bigEndian;
    layout.Width = width;
    layout.Height = height;
    layout.Samples = samples;
    layout.Words = NumberedWords(std::size_t(width) * height * samples);
    return layout;
}

QString JobsTest::ScanPath(const QString& name) const { return Scans.filePath(name); }

QString JobsTest::WriteScan(const QString& name, const TTestTiffLayout& layout)
{
    const QString path = ScanPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(path.toStdString(), std::ios::binary) << MakeTestTiff(layout);
    return path;
}

void JobsTest::OpenThroughDialog(const QStringList& files)
{
    Dialogs->OpenAnswer = files;
    Form->BtnOpen->click();
    // A failure here leaves only this helper; the caller goes on.
    ASSERT_TRUE(WaitUntilIdle());
}

TForm1& JobsTest::OpenWindowOn(const QStringList& files)
{
    TForm1& form = OpenWindow();
    OpenThroughDialog(files);
    return form;
}

void JobsTest::SetFrame(TForm1& form, TPoint size, TPoint pos)
{
    // Freed first so that the width and height can be set independently; the position is written
    // last, straight into the field and without limits.
    form.SetRatioLock(TRatioLock::Free);
    form.SpEdWidth->SetValue(size.X);
    form.SpEdHeight->SetValue(size.Y);
    form.FFramePosInPixels = pos;
}

bool JobsTest::WaitUntilIdle()
{
    // Runs the event loop while it waits, so results posted to the window's thread can arrive. It
    // gives up after 60 seconds and returns false.
    return QTest::qWaitFor([this] { return !Form->IsBusy() && !Form->WorkerBusy(); }, 60000);
}

QByteArray JobsTest::Bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMap<QString, QByteArray> JobsTest::ScanFolderSnapshot() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(Scans.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keyed by full path with the whole contents, so a comparison of two snapshots finds
        // added, removed and altered files alike.
        files.insert(path, Bytes(path));
    }
    return files;
}
