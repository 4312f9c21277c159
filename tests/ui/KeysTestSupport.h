#pragma once
// Counting the clicks that the keys give the window's buttons (each key runs
// its button's command), with an image shown and the buttons enabled as a
// batch in its middle has them.
#include <QPushButton>
#include <map>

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
            Counts[button] = 0;
        QObject::connect(&form, &TForm1::CommandRan, &form, [this](TCommand command) {
            if (QPushButton* button = Form->CommandButton(command))
                ++Counts[button];
        });
        return form;
    }

    std::vector<QPushButton*> Buttons() const
    {
        return {Form->BtnSave,     Form->BtnPrevious, Form->btnNext, Form->btnTags,   Form->BtnRotLeft,
                Form->BtnRotRight, Form->BtnRotate,   Form->BtnFlip, Form->BtnInvert, Form->BtnFindFrame};
    }

    int Clicks(QPushButton* button) const { return Counts.at(button); }

    int AllClicks() const
    {
        int clicks = 0;
        for (const auto& [button, count] : Counts)
            clicks += count;
        return clicks;
    }

    void ClearClicks()
    {
        for (auto& [button, count] : Counts)
            count = 0;
    }

    std::map<QPushButton*, int> Counts;
};
