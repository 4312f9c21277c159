// The help browser takes the image view's place while it is shown.
#include <QTextBrowser>

#include "Unit1.h"

void TForm1::ShowHelp()
{
    ImageViewer->hide();
    WebBrowser1->show();
}

void TForm1::HideHelp()
{
    WebBrowser1->hide();
    ImageViewer->show();
}
