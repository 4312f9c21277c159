// The help takes the image view's place while it is shown: exactly one of
// the two is visible. The keyboard goes to the help with it and comes back
// to where it was when the help closes.
#include <QApplication>

#include "Unit1.h"

void TForm1::ShowHelp()
{
    if (WebBrowser1->IsShown())
        return;
    FFocusBeforeHelp = QApplication::focusWidget();
    FImageFocusBeforeHelp = FImageHasFocus;
    // Hidden first, so that the area's layout gives the help all of it at once.
    ImageViewer->hide();
    WebBrowser1->ShowHelp();
    WebBrowser1->setFocus(Qt::OtherFocusReason);
}

void TForm1::HideHelp()
{
    if (!WebBrowser1->IsShown())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool helpHadFocus = focus && (focus == WebBrowser1 || WebBrowser1->isAncestorOf(focus));
    WebBrowser1->HideHelp();
    ImageViewer->show();
    if (helpHadFocus) {
        if (FImageFocusBeforeHelp)
            FocusImageView();
        else if (FFocusBeforeHelp && FFocusBeforeHelp->window() == this)
            FFocusBeforeHelp->setFocus(Qt::OtherFocusReason);
    }
    ImageViewer->update();
}

void TForm1::HelpExecute()
{
    if (WebBrowser1->IsShown())
        HideHelp();
    else
        ShowHelp();
}
