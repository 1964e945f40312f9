#pragma once
// The open and save file dialogs of the document flow. They start in the
// folder of the file last chosen in any of them (kept in the user's
// settings), and are Qt's own, so their texts follow the program's language.
// Tests install a handler that answers instead of showing a dialog. UI thread only.

#include <functional>
#include <string>

class QWidget;

struct FileDialogRequest
{
    bool save = false;
    std::string filter; // e.g. "Radio Program Data Files(*.dig)"
    std::string defaultName; // save only: the name offered, with extension
    // The folder the dialog starts in; AskFileName fills in the folder last
    // used when the caller leaves it empty (empty: the current folder).
    std::string directory;
    // save only: the file is added to, not replaced, so choosing one that
    // exists asks nothing.
    bool append = false;
};

// Returns the chosen path, or an empty text when the user cancelled.
using FileDialogHandler = std::function<std::string(const FileDialogRequest&)>;

std::string AskFileName(QWidget* owner, const FileDialogRequest& request);

// Installs a handler (an empty one restores the real dialog); returns the previous one.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
