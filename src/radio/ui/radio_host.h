#pragma once
// What a radio dialog needs from the window it opens over: the document a
// read fills and a write sends, the application's one serial link, the status
// bar's port field, and a refresh of everything once a read replaced the image. The main frame implements it;
// the dialogs never name the application. UI thread only.

class CVelmarDoc;
class QWidget;
class SerialLink;

class RadioHost
{
public:
    // The open document, or nullptr.
    virtual CVelmarDoc* RadioDocument() = 0;
    virtual SerialLink& RadioLink() = 0;
    // Shows "COM<port>" in the status bar.
    virtual void ShowPort(int port) = 0;
    // The document's image was replaced by what a radio sent: show it all again.
    virtual void RadioImageReplaced() = 0;

protected:
    ~RadioHost() = default;
};

// The host of a dialog: the nearest of widget and its parents that is one,
// so a dialog opened over another finds the same frame; else the
// application's main window when it is one (a dialog opened over nothing);
// else nullptr, and the dialog works without document or radio.
RadioHost* FindRadioHost(QWidget* widget);
