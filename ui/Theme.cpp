/*
 * Sets the application's style and palette and supplies its font. ApplyCharcoalTheme wraps Fusion
 * in a proxy style that changes the tooltip delay, then installs the dark palette; without Fusion
 * the palette stays untouched. LightPalette and WindowFont change nothing themselves: they build
 * values for the caller to apply.
 */
#include "Theme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

#include "Hints.h"

namespace {

class THintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kHintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QPalette CharcoalPalette()
{
    const QColor window(43, 43, 43), base(30, 30, 30), button(58, 58, 58), text(222, 222, 222);
    const QColor disabledText(118, 118, 118), highlight(0, 110, 200);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(38, 38, 38));
    palette.setColor(QPalette::ToolTipBase, QColor(55, 55, 55));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 90, 90));
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(68, 68, 68));
    palette.setColor(QPalette::Mid, QColor(48, 48, 48));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(90, 160, 240));
    palette.setColor(QPalette::LinkVisited, QColor(160, 120, 230));
    // The calls above name no colour group, so they fill the disabled group too; these greys must
    // come after them or be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(48, 48, 48));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 70));
    return palette;
}

}  // namespace

bool ApplyCharcoalTheme(QApplication& app)
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) {
        // Given no base, the proxy wraps the default style, so the hint pause holds here as well.
        app.setStyle(new THintTimingStyle());
        return false;
    }
    // The proxy takes ownership of fusion and the application takes the proxy, so neither is
    // deleted here.
    app.setStyle(new THintTimingStyle(fusion));
    app.setPalette(CharcoalPalette());
    return true;
}

QPalette LightPalette()
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // Copied by value before the temporary style is deleted. Without Fusion, Qt derives a palette
    // from a white button colour, and deleting the null pointer does nothing.
    const QPalette palette = fusion ? fusion->standardPalette() : QPalette(Qt::white);
    delete fusion;
    return palette;
}

QFont WindowFont()
{
    QFont font;
    // DejaVu Sans Condensed is about as wide as Segoe UI, so the designed places hold the texts.
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    // Points, not pixels, so the height follows the screen's logical DPI: 9 pt is 12 pixels at 96
    // DPI.
    font.setPointSize(9);
    return font;
}
