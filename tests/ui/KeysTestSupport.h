#pragma once
// Counting the clicks that the keys give the window's buttons, with an image
// shown and the buttons enabled as a batch in its middle has them.
#include <QPushButton>
#include <QSignalSpy>
#include <map>
#include <memory>

#include "WindowFixture.h"

class KeysTest : public WindowTest {
protected:
    // An image on the focused view, every button that a key can click enabled.
    TForm1& OpenWithImage()
    {
        TForm1& form = OpenWindow();
        Install(300, 200);
        for (QPushButton* button : Buttons())
            button->setEnabled(true);
        for (QPushButton* button : Buttons())
            Spies[button] = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
        return form;
    }

    std::vector<QPushButton*> Buttons() const
    {
        return {Form->BtnSave,     Form->BtnPrevious, Form->btnNext, Form->btnTags,   Form->BtnRotLeft,
                Form->BtnRotRight, Form->BtnRotate,   Form->BtnFlip, Form->BtnInvert, Form->BtnFindFrame};
    }

    int Clicks(QPushButton* button) const { return int(Spies.at(button)->count()); }

    int AllClicks() const
    {
        int clicks = 0;
        for (const auto& [button, spy] : Spies)
            clicks += int(spy->count());
        return clicks;
    }

    void ClearClicks()
    {
        for (auto& [button, spy] : Spies)
            spy->clear();
    }

    std::map<QPushButton*, std::unique_ptr<QSignalSpy>> Spies;
};
