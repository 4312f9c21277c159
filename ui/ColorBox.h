#pragma once
// A drop-down list of colour swatches with names. It starts with one custom
// entry ("Custom...") whose colour is whatever the colour dialog gave last;
// named entries can be inserted around it. The closed box shows the swatch only.
#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent);

    QColor Selected() const;
    // Selects the first entry with this colour; without one, the custom entry takes it.
    void SetSelected(const QColor& colour);

    void InsertNamedColour(int index, const QString& caption, const QColor& colour);
    int CustomEntryIndex() const;
    QColor ItemColour(int index) const;

    // Asks for a colour when the custom entry is chosen; nullopt when cancelled.
    std::function<std::optional<QColor>(const QColor& current)> ChooseCustomColour;
    // Runs before the list opens.
    std::function<void()> OnDropDown;

    void showPopup() override;

signals:
    // The user chose a colour from the list or the dialog.
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void EntryActivated(int index);
    void SetItemColour(int index, const QColor& colour);
    int FLastIndex = 0;
};

inline constexpr const char* kCustomColourCaption = "Custom...";
