/*
 * Walks from the widget up its parents to the first RadioHost, falling back to the application's
 * main window.
 */
#include "radio/ui/radio_host.h"

#include "framework/win_app.h"

#include <QWidget>

RadioHost* FindRadioHost(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<RadioHost*>(w))
            return host;
    }
    CWinApp* app = CWinApp::AfxGetApp();
    return app ? dynamic_cast<RadioHost*>(app->GetMainWnd()) : nullptr;
}
