// Page "Обрезка": opening, output folder, transforms, the frame's size and
// templates, saving and navigation, and the display adjustments at the bottom.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ActivityIndicator.h"
#include "FrameTemplates.h"
#include "Hints.h"
#include "ImageList.h"
#include "LayoutHelpers.h"
#include "SpinEdit.h"
#include "TitleText.h"
#include "Unit1.h"

namespace {

// The part of the page with fixed places ends below the busy indicator.
constexpr int kPlacedPartHeight = 396;

// Builds the hint for a button with one Ctrl shortcut and one plain key. For "Ctrl+L" and "L" the
// two lines start with [Ctrl+L] and [L]. The action text is decoded as UTF-8, but the key names as
// Latin-1, so Cyrillic letters must not be passed as keys.
QString HotkeyHint(const char* action, const char* ctrlKey, const char* plainKey)
{
    // arg() applies to the literal alone, before the texts are joined, so a percent sign in the
    // action text is left as it is.
    return QString::fromUtf8(action) +
           QStringLiteral("\r\n_\r\nГорячие клавиши:\r\n[%1] — всегда доступно\r\n[%2] — когда фокус на изображении\r\n"
                          "и установлен флаг «Разрешить без Ctrl и Alt»")
               .arg(QLatin1String(ctrlKey), QLatin1String(plainKey));
}

// Builds the hint for the two paging buttons. The first argument opens the sentence and is
// followed by " изображение", so it must be an adjective that agrees with that word, such as
// "Предыдущее".
QString NavigationHint(const char* which, const char* altKey, const char* pageKeys, const char* plainKey)
{
    // The placeholders take the keys in order: for the previous button %1 is Alt+A, %2 is "PgUp,
    // Shift+Tab" and %3 is A. The reload keys at the end are fixed text and the same for both
    // buttons.
    return QString::fromUtf8(which) +
           QStringLiteral(
               " изображение из выбранных\r\n(контекстное меню — прямой переход)\r\n_\r\nГорячие клавиши:\r\n"
               "[%1] — всегда доступно, когда\r\nустановлен соответствующий флаг;\r\n"
               "[%2] — когда фокус на изображении\r\nи установлен соответствующиq флаг;\r\n"
               "[%3] — когда фокус на изображении,\r\nустановлен соответствующиq флаг\r\n"
               "и установлен флаг «Разрешить без Ctrl и Alt»\r\n_\r\n"
               "[BackSpace] — перезагрузить текущий оригинал,\r\nкогда фокус на изображении;\r\n"
               "[F12] — перезагрузить текущий оригинал,\r\nвсегда доступно")
               .arg(QLatin1String(altKey), QLatin1String(pageKeys), QLatin1String(plainKey));
}

// Written out in full because saving has more shortcuts than the two places HotkeyHint offers. The
// bytes are UTF-8 and have to be decoded with QString::fromUtf8 before use.
const char* const kSaveHint =
    "Обрезать изображение по границам рамки\r\nи сохранить в новый файл\r\n[Ctrl+Кнопка] — сохранить без обрезки\r\n_\r\n"
    "Горячие клавиши:\r\n[Alt+C], [Ctrl+Enter] — всегда доступно, когда\r\nустановлены соответствующие флаги;\r\n"
    "[Пробел] — когда фокус на изображении\r\nи установлен соответствующий флаг;\r\n"
    "[C], [Enter] — когда фокус на изображении,\r\nустановлены соответствующие флаги\r\n"
    "и установлен флаг «Разрешить без Ctrl и Alt»\r\n_\r\n[Ctrl+S] — сохранить без обрезки\r\n"
    "[S] — сохранить без обрезки, когда фокус на изображении,\r\nи установлен флаг «Разрешить без Ctrl и Alt»";

// The wheel modifiers in this and the next two hints (Shift, Ctrl, Alt) are plain text; if the
// wheel handling changes, the hints must be changed by hand.
const char* const kBrightnessHint =
    "Яркость \r\nВлияет только на отображение, в файл не сохраняется.\r\n"
    "Смещает слишком тёмные или слишком светлые участки\r\nв удобный для восприятия диапазон,\r\n"
    "чтобы упростить точное позиционирование рамки.\r\n_\r\nГорячие клавиши:\r\n"
    "[Shift + колёсико мыши] — всегда доступно";
const char* const kContrastHint =
    "S-контрастность (контрастность по S-образной кривой)\r\nВлияет только на отображение, в файл не сохраняется.\r\n"
    "Увеличивает градацию оттенков в тенях и светах,\r\nчтобы упростить точное позиционирование рамки.\r\n_\r\n"
    "Горячие клавиши:\r\n[Ctrl + колёсико мыши] — всегда доступно";
const char* const kGammaHint =
    "Гамма-коррекция\r\nВлияет только на отображение, в файл не сохраняется.\r\nРегулирует яркость средних тонов,\r\n"
    "сохраняя света и тени\r\n_\r\nГорячие клавиши:\r\n[Alt + колёсико мыши] — всегда доступно";

// Makes a caption for the adjustments at the bottom of the page. It gets no position, since the
// layout of BottomStack places it.
QLabel* StackLabel(QWidget* parent, const char* caption, const char* hint)
{
    auto* label = new QLabel(ShownText(QString::fromUtf8(caption)), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(15);
    // Top alignment keeps the first line in view within the 15 pixels, even for a caption that
    // ends in a line break, like the one for S-contrast.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetHint(label, QString::fromUtf8(hint));
    return label;
}

// Makes a slider that runs equally far to both sides of 0, its starting value.
QSlider* StackTrackBar(QWidget* parent, int limit, int tick)
{
    auto* trackBar = new QSlider(Qt::Horizontal, parent);
    trackBar->setRange(-limit, limit);
    trackBar->setTickInterval(tick);
    trackBar->setTickPosition(QSlider::NoTicks);
    // The tick interval is not drawn, so the tick value takes effect here, as the jump of a page
    // step. Ten jumps lead from the centre to either end: 10 x 50 = 500 for contrast, while for
    // brightness 10 x 26 = 260 is held at the limit of 255.
    trackBar->setPageStep(tick);
    trackBar->setFixedHeight(16);
    trackBar->setValue(0);
    return trackBar;
}

}  // namespace

// Fills TabSheet1 in two parts: controls at fixed pixel places in a container of fixed height, and
// below it a real layout with the sliders. The table at the end copies the pointers to give each
// control its object name, so a new control must be created before the table and needs a row in
// it.
void TForm1::BuildCropPage()
{
    auto* pageLayout = new QVBoxLayout(TabSheet1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* placed = new QWidget(TabSheet1);
    placed->setFixedHeight(kPlacedPartHeight);
    pageLayout->addWidget(placed);
    // Takes up the spare height between the two parts, which keeps the sliders at the bottom edge
    // when the window grows.
    pageLayout->addStretch(1);

    // Labels first, so that the buttons beside them stay on top where a wide number reaches them.
    Label1 = PlaceLabel(placed, 3, 113, QStringLiteral("Рамки 3:2 (36 x 24 мм):"));
    lblWidth = PlaceLabel(placed, 4, 162, QString::fromStdString(SizeLabelText(0)));
    lblHeight = PlaceLabel(placed, 4, 192, QString::fromStdString(SizeLabelText(0)));
    Label9 = PlaceLabel(placed, 3, 219, QStringLiteral("Пропорция:"));
    // The sign has a place of its own to the left of the ratio, so showing or hiding it does not
    // shift the number.
    lblApproximate = PlaceLabel(placed, 76, 217, QStringLiteral("≈"));
    lblApproximate->hide();
    // Up to the find-frame button, so that a ratio of eight characters ("12,34563") shows whole.
    lblAspectRatio = PlaceLabel(placed, 86, 219, QString());
    // 86 + 59 = 145, two pixels short of the find-frame button at 147. The label starts empty, so
    // its width cannot be taken from its text.
    lblAspectRatio->setFixedWidth(59);

    BtnOpen =
        PlaceButton(placed, 3, 11, 134, 25, QStringLiteral("Открыть TIFF"), iiOpen, QStringLiteral("Выберите файлы"));
    // This row ends at 143 + 26 = 169, the same right edge as the full-width controls, 3 + 166.
    // Keep to it when moving a button.
    btnTags = PlaceButton(placed, 143, 11, 26, 25, QString(), iiTags,
                          HotkeyHint("Просмотр метаданных TIFF-файла", "Ctrl+T", "T"));
    BtnSaveFolder = PlaceButton(placed, 3, 42, 166, 25, QStringLiteral("Куда сохранять"), iiSaveFolder,
                                QStringLiteral("Укажите папку для сохранения"));
    BtnRotLeft = PlaceButton(placed, 3, 73, 26, 25, QString(), iiRotLeft,
                             HotkeyHint("Повернуть на 90° против часовой стрелки", "Ctrl+L", "L"));
    BtnRotRight = PlaceButton(placed, 35, 73, 26, 25, QString(), iiRotRight,
                              HotkeyHint("Повернуть на 90° по часовой стрелке", "Ctrl+R", "R"));
    BtnRotate =
        PlaceButton(placed, 67, 73, 26, 25, QString(), iiRotate, HotkeyHint("Перевернуть на 180°", "Ctrl+O", "O"));
    // The first three buttons stand 32 pixels apart (3, 35, 67). The step of 44 to this one sets
    // the rotations apart from mirroring and inverting.
    BtnFlip =
        PlaceButton(placed, 111, 73, 26, 25, QString(), iiFlip, HotkeyHint("Отразить горизонтально", "Ctrl+M", "M"));
    BtnInvert = PlaceButton(placed, 143, 73, 26, 25, QString(), iiInvert, HotkeyHint("Инвертировать", "Ctrl+I", "I"));

    ComboBox1 = new QComboBox(placed);
    ComboBox1->setGeometry(3, 130, 166, 23);
    ComboBox1->setMaxVisibleItems(20);
    for (const std::string& entry : BuiltInFrameTemplates())
        ComboBox1->addItem(QString::fromStdString(entry));
    // Has to follow the filling: an index with no entry behind it would leave nothing selected.
    // Selecting from code does not emit activated, so no template is applied by this.
    ComboBox1->setCurrentIndex(kBuiltInTemplateSelection);
    SetHint(ComboBox1, QStringLiteral("Шаблоны рамок для обрезки\r\n(можно изменить в VelloraFrames.txt)"));

    // The arrows are caption text; -1 stands where the other buttons pass an icon number.
    BitBtn2 = PlaceButton(placed, 53, 172, 22, 25, QStringLiteral("↑↓"), -1, QStringLiteral("Смена ориентации рамки"));
    // Icon and hint both describe the locked state, so they have to agree with the state the lock
    // starts in.
    BtnLockRatio = PlaceButton(placed, 77, 172, 22, 25, QString(), iiLocked,
                               QStringLiteral("Пропорции зафиксированы.\r\nНажмите, чтобы разблокировать."));

    // The limits are 1 and the largest 32-bit signed integer, so a side of 0 lies outside the
    // range.
    SpEdWidth = new TSpinEdit(placed, 1, 2147483647);
    SpEdWidth->setGeometry(101, 159, 68, 24);
    // 9000 by 6000 is the 3:2 ratio that the label above the template list names.
    SpEdWidth->SetValue(9000);
    SetHint(SpEdWidth, QStringLiteral("Ширина рамки"));
    SpEdHeight = new TSpinEdit(placed, 1, 2147483647);
    SpEdHeight->setGeometry(101, 189, 68, 24);
    SpEdHeight->SetValue(6000);
    SetHint(SpEdHeight, QStringLiteral("Высотра рамки"));

    BtnFindFrame = PlaceButton(
        placed, 147, 214, 22, 25, QString(), iiFindFrame,
        HotkeyHint("Найти кадр плёнки и поставить рамку\r\nв его центр (размер рамки не меняется)", "Ctrl+F", "F"));

    BtnSave = PlaceButton(placed, 3, 252, 166, 25, QStringLiteral("Обрезать и cохранить"), iiSave,
                          QString::fromUtf8(kSaveHint));
    // The two paging buttons share the row: this one ends at 4 + 42 = 46, and after a gap of two
    // pixels the next runs from 48 to 169.
    BtnPrevious = PlaceButton(placed, 4, 283, 42, 25, QString(), iiPrevious,
                              NavigationHint("Предыдущее", "Alt+A", "PgUp, Shift+Tab", "A"));
    btnNext = PlaceButton(placed, 48, 283, 121, 25, QStringLiteral("Следующий"), iiNext,
                          NavigationHint("Следующее", "Alt+D", "PgDn, Tab", "D"));
    btnNext->setLayoutDirection(Qt::RightToLeft);  // icon on the right

    ActivityIndicator1 = new TActivityIndicator(placed, 64);
    // 328 + 64 = 392, just inside the container's 396 pixels. Placed any lower than 332, the
    // indicator would be cut off, because a child is clipped to its parent.
    ActivityIndicator1->move(55, 328);

    BottomStack = new QWidget(TabSheet1);
    auto* stack = new QVBoxLayout(BottomStack);
    stack->setContentsMargins(3, 3, 3, 3);
    stack->setSpacing(3);
    Label14 = StackLabel(BottomStack, "Яркость:", kBrightnessHint);
    TrackBar1 = StackTrackBar(BottomStack, 255, 26);
    Label4 = StackLabel(BottomStack, "S-контрастность:\r\n", kContrastHint);
    TrackBar2 = StackTrackBar(BottomStack, 500, 50);
    Label16 = StackLabel(BottomStack, "Гамма-коррекция", kGammaHint);
    TrackBar3 = StackTrackBar(BottomStack, 100, 10);
    // The casts give the list one element type, which could not be deduced from a mix of labels
    // and sliders. The order here is the order on the page, from top to bottom.
    for (QWidget* control :
         {static_cast<QWidget*>(Label14), static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(Label4),
          static_cast<QWidget*>(TrackBar2), static_cast<QWidget*>(Label16), static_cast<QWidget*>(TrackBar3)})
        stack->addWidget(control);
    // Added after the stretch, which is what puts the sliders below it.
    pageLayout->addWidget(BottomStack);

    // clang-format off
    const std::pair<QWidget*, const char*> names[] = {
        {BtnOpen, "BtnOpen"},       {btnTags, "btnTags"},         {BtnSaveFolder, "BtnSaveFolder"},
        {BtnRotLeft, "BtnRotLeft"}, {BtnRotRight, "BtnRotRight"}, {BtnRotate, "BtnRotate"},
        {BtnFlip, "BtnFlip"},       {BtnInvert, "BtnInvert"},     {Label1, "Label1"},
        {ComboBox1, "ComboBox1"},   {lblWidth, "lblWidth"},       {BitBtn2, "BitBtn2"},
        {BtnLockRatio, "BtnLockRatio"}, {SpEdWidth, "SpEdWidth"}, {lblHeight, "lblHeight"},
        {SpEdHeight, "SpEdHeight"}, {BtnFindFrame, "BtnFindFrame"}, {Label9, "Label9"},           {lblApproximate, "lblApproximate"},
        {lblAspectRatio, "lblAspectRatio"}, {BtnSave, "BtnSave"}, {BtnPrevious, "BtnPrevious"},
        {btnNext, "btnNext"},       {ActivityIndicator1, "ActivityIndicator1"},
        {Label14, "Label14"},       {TrackBar1, "TrackBar1"},     {Label4, "Label4"},
        {TrackBar2, "TrackBar2"},   {Label16, "Label16"},         {TrackBar3, "TrackBar3"},
    };
    // clang-format on
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}
