/*
 * Builds the real main window around a temporary settings folder and feeds it made-up images and
 * key events. OpenWindow has to come first, since the other helpers that use the window go through
 * Form without checking it. The replaceable functions are copied into the options there, so a test
 * must set them before that call. TearDown destroys the window while its settings folder still
 * exists.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QTest>
#include <cstring>

TSharedBitmap MakeBitmap(int width, int height, QColor colour)
{
    auto bitmap = std::make_shared<TDisplayBitmap>(width, height);
    std::uint8_t* first = bitmap->ScanLine(0);
    for (int x = 0; x < width; ++x) {
        // Pixels are stored as blue, green, red, three bytes each.
        first[3 * x] = std::uint8_t(colour.blue());
        first[3 * x + 1] = std::uint8_t(colour.green());
        first[3 * x + 2] = std::uint8_t(colour.red());
    }
    // The first row is copied whole, including any padding within the stride.
    for (int y = 1; y < height; ++y)
        std::memcpy(bitmap->ScanLine(y), first, bitmap->Stride());
    return bitmap;
}

TLoadResult MakeImage(int width, int height, QColor colour)
{
    TLoadResult image;
    image.Scan.Width = width;
    image.Scan.Height = height;
    image.Scan.Samples = 3;
    image.Scan.Photometric = 2;
    // The sample array is there but empty: only the bitmap carries the picture.
    image.Scan.Words = std::make_shared<const TSampleArray>();
    image.Bitmap = MakeBitmap(width, height, colour);
    return image;
}

void WindowTest::SetUp() { ASSERT_TRUE(Folder.isValid()); }

void WindowTest::TearDown() { CloseWindow(); }

TForm1& WindowTest::OpenWindow()
{
    TForm1Options options;
    options.SettingsFolder = Folder.path();
    options.Dialogs = Dialogs;
    options.Render = Render;
    options.FindFrame = FindFrame;
    options.ReadAhead = ReadAhead;
    Form = std::make_unique<TForm1>(options);
    Form->show();
    Form->activateWindow();
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return *Form;
}

void WindowTest::CloseWindow() { Form.reset(); }

void WindowTest::Install(int width, int height) { Form->InstallLoadedImage(MakeImage(width, height), kImageFile); }

QWidget* WindowTest::KeyTarget() const
{
    QWidget* focus = QApplication::focusWidget();
    // Without a focused widget the keys go to the window itself.
    return focus ? focus : Form.get();
}

void WindowTest::Click(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(KeyTarget(), key, modifiers); }

void WindowTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyPress(KeyTarget(), key, modifiers); }

void WindowTest::Release(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyRelease(KeyTarget(), key, modifiers);
}

QImage WindowTest::PaintView() { return Form->ImageViewer->grab().toImage(); }

QString WindowTest::SettingsFile(const char* name) const { return Folder.filePath(QString::fromUtf8(name)); }
