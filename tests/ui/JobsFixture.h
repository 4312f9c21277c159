#pragma once
// The window with its real jobs on small files made for each test: waiting
// for a job to end, the bytes of files, and a render that can be held.
#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <vector>

#include "TestTiff.h"
#include "WindowFixture.h"

// A frame the finder found.
inline TFilmFrame FoundFrame(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    TFilmFrame frame;
    frame.Found = true;
    frame.Left = left;
    frame.Top = top;
    frame.Width = width;
    frame.Height = height;
    return frame;
}

// Failures show texts, not UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A stand-in for the render worker's render: it can be held at its start,
// records the brightness of every run, and marks its 1 x 1 bitmap with it.
class TFakeRender {
public:
    TSharedBitmap operator()(const TRenderImage& image, const TAdjustments& adjustments);
    void Hold();
    void Release();
    // Serves no events: the render thread does not need them to start.
    bool WaitForStarts(std::size_t count);
    std::vector<int> Started();

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = true;
    std::vector<int> FStarted;
};

class JobsTest : public WindowTest {
protected:
    // Samples numbered so that each tells where it came from.
    static TTestTiffLayout Layout(int width, int height, int samples = 3, bool bigEndian = false);
    // Writes a file into the scan folder (or a folder under it) and returns its full path.
    QString WriteScan(const QString& name, const TTestTiffLayout& layout);
    QString ScanPath(const QString& name) const;

    // Through the open dialog, as the user does; waits until the first file is shown.
    void OpenThroughDialog(const QStringList& files);
    // Opens the window, then the files through the open dialog.
    TForm1& OpenWindowOn(const QStringList& files);
    // A frame of its own size at pos, the ratio free.
    static void SetFrame(TForm1& form, TPoint size, TPoint pos);
    // Serves events until no job runs and none of the render worker's; false on timeout.
    bool WaitUntilIdle();

    static QByteArray Bytes(const QString& path);
    // Every file under the scan folder with its bytes.
    QMap<QString, QByteArray> ScanFolderSnapshot() const;

    QTemporaryDir Scans;
};
