// Page "Настройки": the output name, the tag trimming, the frame's look and
// the hotkey switches with the keyboard notes.
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "ActivityIndicator.h"
#include "ColorBox.h"
#include "Hints.h"
#include "LayoutHelpers.h"
#include "UpDown.h"
#include "Unit1.h"

namespace {

// Fills the second tab sheet with controls at fixed pixel places, without a layout for the page as
// a whole. Small helpers create the groups, check boxes and rules, and BuildSettingsPage calls
// them from top to bottom. Controls inside a group are placed relative to that group, and several
// positions are worked out from a widget made just before, so the order of creation matters.
// TabSheet2 must exist beforehand, and the object names are given at the end, when all the
// pointers are set.
constexpr int kBlockLeft = 2;
// Together with the left margin a group reaches from 2 to 170, inside the page control's 180
// pixels.
constexpr int kBlockWidth = 168;
constexpr int kInfoPanelHeight = 147;

// Only top and height vary between groups. Nothing moves by itself when a height changes: the
// second group ends at 160 + 79 = 239 and the third starts at 242, so the blocks below have to be
// shifted by hand.
QGroupBox* PlaceGroup(QWidget* parent, int top, int height, const char* caption)
{
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    group->setGeometry(kBlockLeft, top, kBlockWidth, height);
    return group;
}

QCheckBox* PlaceCheckBox(QWidget* parent, int left, int top, const char* caption, bool checked, const char* hint)
{
    auto* box = new QCheckBox(ShownText(QString::fromUtf8(caption)), parent);
    box->move(left, top);
    // No layout sizes the box, so it takes the size its caption needs; otherwise it would keep
    // Qt's default size and could cut off a long or two-line caption.
    box->adjustSize();
    box->setChecked(checked);
    SetHint(box, QString::fromUtf8(hint));
    return box;
}

QFrame* PlaceRule(QWidget* parent, int top)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The width is 168 - 12 = 156, which leaves six pixels free on either side of the group.
    rule->setGeometry(6, top, kBlockWidth - 12, 2);
    return rule;
}

}  // namespace

void TForm1::BuildSettingsPage()
{
    QWidget* page = TabSheet2;

    GroupBox1 = PlaceGroup(page, 2, 53, "Имя нового файла:");
    EdPrefix = new QLineEdit(QStringLiteral("[] "), GroupBox1);
    EdPrefix->setGeometry(6, 22, 29, 23);
    SetHint(EdPrefix, QStringLiteral("Префикс для нового имени"));
    Label2 = PlaceLabel(GroupBox1, 38, 26, QStringLiteral("Имя"));
    EdPostfix = new QLineEdit(GroupBox1);
    // The field follows the label's real width, which depends on the font. QRect::right() is the
    // last column inside the rectangle, so + 4 leaves three free pixels: a label 22 wide at 38
    // ends in column 59 and the field starts at 63.
    EdPostfix->setGeometry(Label2->geometry().right() + 4, 22, 66, 23);
    SetHint(EdPostfix, QStringLiteral("Постфикс для нового имени"));
    // Placed from the field in the same way; + 3 leaves two free pixels.
    Label3 = PlaceLabel(GroupBox1, EdPostfix->geometry().right() + 3, 26, QStringLiteral(".tif"));

    chkNoTags =
        PlaceCheckBox(page, 4, 60, "Обрезать лишние теги", false,
                      "Файл TIFF может содержать много ненужных тегов.\r\nоставшихся от предыдущих обработок.\r\n"
                      "Опция позволяет их обрезать,\r\nоставив только необходимый минимум.");

    // The caption has two lines, so the next box stands 38 pixels lower instead of the usual 20.
    // DisplayTIFFAsync reads the state when a load starts.
    chkFindFrame =
        PlaceCheckBox(page, 4, 80, "Ставить рамку\r\nна кадр плёнки", false,
                      "При загрузке снимка из списка рамка ставится\r\nна найденный кадр плёнки, а не в центр;\r\n"
                      "её размер не меняется.\r\nЕсли край кадра не выделяется, рамка остаётся в центре.");

    chkLoupe = PlaceCheckBox(
        page, 4, 118, "Лупа при сдвиге рамки", true,
        "Пока рамка сдвигается, рядом с углом видны\r\nнастоящие пиксели снимка (100 %, 200 %, 400 %):\r\n"
        "клавиши + и − или колёсико мыши над лупой.");

    chkUncompressed = PlaceCheckBox(page, 4, 138, "Сохранять без сжатия", false,
                                    "Обрезанный файл записывается без сжатия,\r\nдаже если исходный был сжат.\r\n"
                                    "Без отметки файл сохраняет сжатие исходного.");

    GroupBox2 = PlaceGroup(page, 160, 79, "Тип фокусной рамки:");
    // The number labels end at the group's right edge; the controls of the row line up before them.
    const int numberWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("100")) + 1;
    // The row is worked out from right to left. If "100" needs 22 pixels with the extra one, the
    // number starts at 168 - 4 - 22 = 142 and the up-down at 130. Both up-downs stop at 100; a
    // higher limit would need a wider sample text.
    const int numberLeft = kBlockWidth - 4 - numberWidth;
    const int upDownWidth = 12;
    const int upDownLeft = numberLeft - upDownWidth;
    Label5 = PlaceLabel(GroupBox2, 5, 27, QStringLiteral("Штрих:"));
    ColorBox2 = new TColorBox(GroupBox2);
    // Comes before ColorBox1, whose place is taken from this one. With the up-down at 130 this box
    // starts at 91 and ColorBox1 at 52, each with one free pixel after it.
    ColorBox2->setGeometry(upDownLeft - 1 - 38, 22, 38, 24);
    ColorBox1 = new TColorBox(GroupBox2);
    ColorBox1->setGeometry(ColorBox2->x() - 1 - 38, 22, 38, 24);
    SetHint(ColorBox1, QStringLiteral("Первый цвет штриха обрезной рамки"));
    SetHint(ColorBox2, QStringLiteral("Второй цвет штриха обрезной рамки"));
    ColorBox1->SetSelected(QColor(255, 255, 0));
    ColorBox2->SetSelected(QColor(0, 0, 0));

    // An up-down and its number, which ends at the group's right edge.
    const auto placeNumber = [&](int top, int low, int high, int initial, const char* hint) {
        auto* upDown = new TUpDown(GroupBox2, low, high, initial);
        upDown->setGeometry(upDownLeft, top, upDownWidth, 24);
        // The label gets the same starting value as the up-down so that they agree at first.
        // Nothing here links them afterwards; later changes go through OnChangingEx, which
        // ConnectHandlers sets.
        auto* number = new QLabel(QString::number(initial), GroupBox2);
        number->setGeometry(numberLeft, top, numberWidth, 24);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetHint(number, QString::fromUtf8(hint));
        return std::pair{upDown, number};
    };
    // A dash is at least 1 long, while the gap below may be 0. std::tie stores both pointers of
    // the pair in the members, the up-down first.
    std::tie(UpDnDash, lblUpDnDash) = placeNumber(22, 1, 100, 36, "Длина штриха\r\nфокусной обрезной рамки");
    Label6 = PlaceLabel(GroupBox2, 5, 55, QStringLiteral("Пробел:"));
    std::tie(UpDnBlank, lblUpDnBlank) =
        placeNumber(50, 0, 100, 18, "Расстояние между штрихами\r\nфокусной обрезной рамки");

    GroupBox3 = PlaceGroup(page, 242, 316, "Горячие клавиши:");
    Label7 = PlaceLabel(GroupBox3, 6, 18, QStringLiteral("Обрезка:"));
    Chk_CtrlEnter = PlaceCheckBox(GroupBox3, 4, 33, "Ctrl+Enter", true, "Действует всегда");
    Chk_Space = PlaceCheckBox(GroupBox3, 94, 33, "Пробел", true, "Действует при фокусе на изображении");
    Chk_AltC = PlaceCheckBox(GroupBox3, 4, 51, "Alt+С", false, "Действует всегда");
    Bevel1 = PlaceRule(GroupBox3, 72);
    Label8 = PlaceLabel(GroupBox3, 6, 76, QStringLiteral("Листание:"));
    ChkPgNext = PlaceCheckBox(GroupBox3, 4, 91, "PgDn, PgUp", true, "Действует при фокусе на изображении");
    ChkTabNext = PlaceCheckBox(GroupBox3, 110, 91, "Tab", true,
                               "Действует при фокусе на изображении;\r\n[Shift+Tab] — листать назад");
    ChADNext = PlaceCheckBox(GroupBox3, 4, 109, "Alt+D. Alt+A", false, "Действует всегда");
    Bevel2 = PlaceRule(GroupBox3, 130);
    // This two-line box has to end above the information panel, which starts at 168 in the group.
    Chk_NoModif = PlaceCheckBox(GroupBox3, 4, 133, "Разрешить без Ctrl и Alt\r\nесли фокус на рамке", false,
                                "Отключить клавиши-модификаторы\r\nу всех горячих клавиш (кроме стрелок),\r\n"
                                "если фокус находится на изображении");

    InfoPanel = new QFrame(GroupBox3);
    InfoPanel->setFrameShape(QFrame::StyledPanel);
    // Measured from the group's bottom edge: 316 - 147 - 1 = 168. A taller group moves the panel
    // down with it.
    InfoPanel->setGeometry(2, GroupBox3->height() - kInfoPanelHeight - 1, kBlockWidth - 4, kInfoPanelHeight);
    auto* info = new QVBoxLayout(InfoPanel);
    info->setContentsMargins(4, 3, 2, 3);
    info->setSpacing(1);
    for (const char* line : {"Справка: F1", "Cдвиг рамки (пикс.):",
                             "↕,↔: 1\r\nCtrl=2, Shift=4, Alt=16\r\nОдновременное нажатие\r\nперемножает значения",
                             "Перекл. фокуса и вкладок: ", "Ctrl+Tab, Ctrl+Shift+Tab\r\n(рамка ⇄ обрез. ⇄ настр.)"}) {
        auto* label = new QLabel(ShownText(QString::fromUtf8(line)), InfoPanel);
        // count() is read before the label is added, so the names run from InfoLine1 to InfoLine5.
        label->setObjectName(QStringLiteral("InfoLine%1").arg(info->count() + 1));
        label->setTextFormat(Qt::PlainText);
        info->addWidget(label);
    }
    // Collects the spare height below the last line; without it the lines would be spread over the
    // panel.
    info->addStretch(1);

    // Created after InfoPanel with the same parent, so it is drawn on top of the panel.
    ActivityIndicator2 = new TActivityIndicator(GroupBox3, 64);
    // Centred over the panel: x is 2 + (164 - 64) / 2 = 52 and y is 168 + (147 - 64) / 2 = 209,
    // with the half pixel dropped. The panel's geometry must be set before this.
    ActivityIndicator2->move(InfoPanel->x() + (InfoPanel->width() - 64) / 2,
                             InfoPanel->y() + (InfoPanel->height() - 64) / 2);

    // clang-format off
    const std::pair<QWidget*, const char*> names[] = {
        {GroupBox1, "GroupBox1"},   {EdPrefix, "EdPrefix"},       {Label2, "Label2"},
        {EdPostfix, "EdPostfix"},   {Label3, "Label3"},           {chkNoTags, "chkNoTags"},
        {chkFindFrame, "chkFindFrame"}, {chkLoupe, "chkLoupe"}, {chkUncompressed, "chkUncompressed"},
        {GroupBox2, "GroupBox2"},   {Label5, "Label5"},           {ColorBox1, "ColorBox1"},
        {ColorBox2, "ColorBox2"},   {lblUpDnDash, "lblUpDnDash"}, {UpDnDash, "UpDnDash"},
        {Label6, "Label6"},         {lblUpDnBlank, "lblUpDnBlank"}, {UpDnBlank, "UpDnBlank"},
        {GroupBox3, "GroupBox3"},   {Label7, "Label7"},           {Chk_CtrlEnter, "Chk_CtrlEnter"},
        {Chk_Space, "Chk_Space"},   {Chk_AltC, "Chk_AltC"},       {Bevel1, "Bevel1"},
        {Label8, "Label8"},         {ChkPgNext, "ChkPgNext"},     {ChkTabNext, "ChkTabNext"},
        {ChADNext, "ChADNext"},     {Bevel2, "Bevel2"},           {Chk_NoModif, "Chk_NoModif"},
        {InfoPanel, "InfoPanel"},   {ActivityIndicator2, "ActivityIndicator2"},
    };
    // clang-format on
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}
