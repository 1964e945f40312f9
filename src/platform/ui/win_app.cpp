/*
 * Owns the one document and a guarded pointer to the main frame, and registers itself as the
 * global instance that AfxGetApp returns. The file commands follow one order: SaveModified asks
 * about unsaved changes, EnsureFrame creates the document and the frame on first use, the document
 * does the work, and InitialUpdateViews refreshes every view. Results of opening and saving reach
 * the recent-file list only once LoadStdProfileSettings has created it. Errors are shown in
 * message boxes captioned with AppName.
 */
#include "platform/ui/win_app.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/view.h"
#include "shell/file_error_text.h"
#include "shell/lang_string.h"
#include "templates/command_ids.h"
#include "templates/document_string.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QString>

#include <cstdio>
#include <string>

namespace {
// Holds the last CWinApp constructed; the destructor clears it only while it still points at that
// object.
CWinApp* g_app = nullptr;

// A language-file text with %s replaced by arg.
std::string Format(const char* key, const std::string& arg)
{
    std::string text = LoadLangString(key);
    // Only the first %s is replaced, and a text without one is returned unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}
}

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // The frame and its views go first: views leave the document on the way.
    delete m_mainWnd.data();
    // Resetting the document before the frame is deleted would leave each view's destructor
    // calling RemoveView on a document already destroyed.
    m_document.reset();
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* CWinApp::AfxGetApp()
{
    return g_app;
}

std::string CWinApp::AppName() const
{
    return QGuiApplication::applicationDisplayName().toStdString();
}

void CWinApp::LoadStdProfileSettings(int recentFileCount)
{
    if (!m_recentFiles) {
        // The list is created once and parented to the application, so later calls only reload it.
        // Choosing an entry goes through the virtual OpenDocumentFile, so a derived application's
        // override runs.
        m_recentFiles = new RecentFileList(recentFileCount, this);
        connect(m_recentFiles, &RecentFileList::fileChosen, this,
            [this](const QString& path) { OpenDocumentFile(path.toStdString()); });
    }
    m_recentFiles->Load();
}

bool CWinApp::EnsureFrame(bool* created)
{
    *created = false;
    // Each of the two is created only if it is missing. *created is true only when this call made
    // the frame, so a caller can delete the frame again after a failure. The result is false if
    // either factory returned null.
    if (!m_document)
        m_document = CreateDocument();
    if (!m_mainWnd) {
        m_mainWnd = CreateMainFrame(m_document.get());
        *created = true;
    }
    return m_document && m_mainWnd;
}

void CWinApp::InitialUpdateViews()
{
    if (!m_document)
        return;
    // Copy: a view's update may add or remove views.
    const std::vector<CDocumentView*> views = m_document->Views();
    for (CDocumentView* v : views) {
        // CView views get OnInitialUpdate; any other document view gets OnUpdate(nullptr, 0)
        // directly.
        if (auto* view = dynamic_cast<CView*>(v))
            view->OnInitialUpdate();
        else
            v->OnUpdate(nullptr, 0);
    }
}

bool CWinApp::OnFileNew()
{
    // Cancel, or a failed save after Yes, stops New before the document changes.
    if (m_document && !SaveModified())
        return false;
    bool created = false;
    if (!EnsureFrame(&created))
        return false;
    if (!m_document->OnNewDocument()) {
        // Only a frame made for this attempt is deleted; a frame that existed before stays.
        if (created)
            delete m_mainWnd.data();
        return false;
    }
    InitialUpdateViews();
    return true;
}

void CWinApp::OnFileOpen()
{
    FileDialogRequest request;
    request.filter = MainDocumentString().filterName;
    const std::string path = AskFileName(m_mainWnd, request);
    if (!path.empty())
        OpenDocumentFile(path);
}

CDocument* CWinApp::OpenDocumentFile(const std::string& name)
{
    const std::string path = AbsolutePath(name);
    if (m_document && !SaveModified())
        return nullptr;
    bool created = false;
    if (!EnsureFrame(&created))
        return nullptr;
    FileError error;
    // On failure the user is told why and the path leaves the recent list. Then either a frame
    // made for this attempt is deleted, or an existing frame's views are refreshed from whatever
    // state the document is now in.
    if (!m_document->OnOpenDocument(path, &error)) {
        ShowMessageBox(
            m_mainWnd, FileErrorMessage("IDS_ERROR_FILEOPEN", error), AppName(), MB_OK | MB_ICONERROR);
        if (m_recentFiles)
            m_recentFiles->Remove(QString::fromStdString(path));
        if (created)
            delete m_mainWnd.data();
        else
            InitialUpdateViews();
        return nullptr;
    }
    if (m_recentFiles) {
        // A document that did not take the file's name (the file was refused
        // after reading) leaves the file out of the list.
        if (m_document->GetPathName().empty())
            m_recentFiles->Remove(QString::fromStdString(path));
        else
            m_recentFiles->Add(QString::fromStdString(m_document->GetPathName()));
    }
    InitialUpdateViews();
    return m_document.get();
}

bool CWinApp::CheckReadable(const std::string& name)
{
    const std::string path = AbsolutePath(name);
    // Nothing is read here: the document reads what its format holds.
    FileError error;
    // A failure is handled like a failed open, but with no frame to delete or refresh.
    if (CheckReadableFile(path, &error))
        return true;
    ShowMessageBox(m_mainWnd, FileErrorMessage("IDS_ERROR_FILEOPEN", error), AppName(), MB_OK | MB_ICONERROR);
    if (m_recentFiles)
        m_recentFiles->Remove(QString::fromStdString(path));
    return false;
}

bool CWinApp::SaveModified()
{
    if (!m_document || !m_document->IsModified())
        return true;
    const int answer = ShowMessageBox(m_mainWnd, Format("IDS_SAVE_CHANGES", m_document->GetTitle()),
        AppName(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // Cancel gives false, No gives true without saving, and Yes gives the save's own result, so a
    // failed or cancelled save also stops the caller.
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    return OnFileSave();
}

bool CWinApp::OnFileSave()
{
    if (!m_document)
        return false;
    // A document never saved has an empty path name, so Save turns into Save As.
    if (m_document->GetPathName().empty())
        return OnFileSaveAs();
    return DoSave(m_document->GetPathName());
}

bool CWinApp::OnFileSaveAs()
{
    if (!m_document)
        return false;
    FileDialogRequest request;
    request.save = true;
    request.filter = MainDocumentString().filterName;
    std::string name = m_document->GetPathName();
    // An unsaved document proposes its title, with the filter's extension added only when the
    // title has no dot. "Untitled" gets the extension; "notes.txt" is kept as it is.
    if (name.empty()) {
        name = m_document->GetTitle();
        const std::string ext = MainDocumentString().filterExt;
        if (name.find('.') == std::string::npos)
            name += ext;
    }
    request.defaultName = name;
    const std::string path = AskFileName(m_mainWnd, request);
    // An empty path means the dialog was cancelled.
    if (path.empty())
        return false;
    return DoSave(path);
}

bool CWinApp::DoSave(const std::string& name)
{
    const std::string path = AbsolutePath(name);
    FileError error;
    if (!m_document->OnSaveDocument(path, &error)) {
        ShowMessageBox(
            m_mainWnd, FileErrorMessage("IDS_ERROR_FILESAVE", error), AppName(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (m_recentFiles)
        m_recentFiles->Add(QString::fromStdString(m_document->GetPathName()));
    return true;
}

bool CWinApp::ProcessShellCommand(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // Arguments beginning with '-' are skipped as options. Only the first other argument is
        // opened and any later ones are ignored; with none, File New runs.
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        return OpenDocumentFile(argument.toStdString()) != nullptr;
    }
    return OnFileNew();
}
