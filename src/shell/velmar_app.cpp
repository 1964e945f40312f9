/*
 * Runs the application: startup finds setting.ini beside the executable, picks the language file
 * from it, creates the frame and view, then fits and shows the window. Each document gets
 * callbacks for the clear question and the wrong-signature message. ConnectCommands binds command
 * ids to handlers, most acting on the active view or the current document. A language change goes
 * through RefreshUi, which retranslates Qt's texts, the menus and the document.
 * suppressClearPrompt skips the next clear question once.
 */
#include "shell/velmar_app.h"

#include "editor/edit_commands.h"
#include "editor/velmar_view.h"
#include "framework/command_actions.h"
#include "framework/drop_list_style.h"
#include "framework/file_drop.h"
#include "framework/message_box.h"
#include "framework/print_driver.h"
#include "framework/qt_language.h"
#include "framework/recent_file_list.h"
#include "grid/grid_ctrl.h"
#include "model/velmar_doc.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "radio/ui/verify_dlg.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "shell/about_dlg.h"
#include "shell/language_dlg.h"
#include "shell/main_frame.h"
#include "templates/command_ids.h"
#include "templates/menu_template.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <iterator>
#include <utility>

namespace {
constexpr int kRecentFileCount = 4;
// OK and Cancel with a warning icon; callers take only IDOK as yes.
constexpr unsigned kQuestion = MB_OKCANCEL | MB_ICONEXCLAMATION;

// Top-level menus by position, then command items, as the language file names them.
const char* const kTopMenuKeys[] = {"Menu_File", "Menu_Edit", "Menu_Program", "Menu_Setting", "Menu_Help"};

// Each command id is paired with the key of its text in the language file; TranslateMenu skips ids
// that have no action.
const struct {
    int id;
    const char* key;
} kMenuItemKeys[] = {
    {ID_FILE_NEW, "Menu_File_New"},
    {ID_FILE_OPEN, "Menu_File_Open"},
    {ID_FILE_SAVE, "Menu_File_Save"},
    {ID_FILE_SAVE_AS, "Menu_File_Save_As"},
    {ID_FILE_PRINT, "Menu_File_Print"},
    {ID_FILE_PRINT_PREVIEW, "Menu_File_Print_Preview"},
    {ID_FILE_PRINT_SETUP, "Menu_File_Print_Setup"},
    {ID_FILE_EXPORT_PDF, "Menu_File_Export_Pdf"},
    {ID_FILE_EXPORT_CHANNELS, "Menu_File_Export_Channels"},
    {ID_FILE_IMPORT_CHANNELS, "Menu_File_Import_Channels"},
    {ID_FILE_EXPORT_INTERCHANGE, "Menu_File_Export_Interchange"},
    {ID_APP_EXIT, "Menu_App_Exit"},
    {ID_EDIT_UNDO, "Menu_Edit_Undo"},
    {ID_EDIT_REDO, "Menu_Edit_Redo"},
    {ID_EDIT_CUT, "Menu_Edit_Cut"},
    {ID_EDIT_COPY, "Menu_Edit_Copy"},
    {ID_EDIT_PASTE, "Menu_Edit_Paste"},
    {ID_CHANNEL_INSERT, "Menu_Edit_Insert_Channel"},
    {ID_CHANNEL_DELETE, "Menu_Edit_Delete_Channels"},
    {ID_CHANNEL_MOVE_UP, "Menu_Edit_Move_Up"},
    {ID_CHANNEL_MOVE_DOWN, "Menu_Edit_Move_Down"},
    {ID_CHANNEL_SORT, "Menu_Edit_Sort"},
    {ID_READ_RADIO, "Menu_Program_ReadData"},
    {ID_WRITE_RADIO, "Menu_Program_WriteData"},
    {ID_VERIFY_RADIO, "Menu_Program_Verify"},
    {ID_WRITE_FLEET, "Menu_Program_WriteFleet"},
    {ID_TEST_MODE, "Menu_Program_TestMode"},
    {ID_PORT, "Menu_Setting_Port"},
    {ID_LANGUAGE, "Menu_Setting_Language"},
    {ID_HELP_FILE, "Menu_Help_Help"},
    {ID_APP_ABOUT, "Menu_App_About"},
};

QString Lang(const char* key)
{
    return QString::fromStdString(LoadLangString(key));
}

// Qt's own buttons and dialogs in the language of the language file, which
// names Qt's locale for it in [Face] locale.
void UseQtLanguageOfLanguageFile()
{
    // The locale name comes from [Face] locale of the current language file, empty when missing,
    // so this must run after SetLanguageFile.
    UseQtLanguage(GetPrivateProfileString("Face", "locale", "", 32, LanguageFile()));
}
}

static void InitIconResources()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence this file-scope helper; it
    // registers the icons before the window icon is loaded from them.
    Q_INIT_RESOURCE(icons);
}

CVelmarApp::CVelmarApp()
{
    InitIconResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velmar.xpm")));
    DropListStyle::Install();
}

CVelmarApp::~CVelmarApp()
{
    m_serialLink.Close();
}

CVelmarApp* CVelmarApp::Instance()
{
    // Null when there is no application object or it is not a CVelmarApp; the shown callers check
    // for that.
    return qobject_cast<CVelmarApp*>(AfxGetApp());
}

std::string CVelmarApp::AppName() const
{
    return "Velmar";
}

bool CVelmarApp::InitInstance()
{
    const std::string directory = ExecutableDirectory();
    SetSettingsFile(JoinPath(directory, "setting.ini"));
    // The message is in English because no language file is chosen yet; returning false ends
    // startup.
    if (!FileExists(SettingsFile())) {
        ShowMessageBox(nullptr, "Can not find the file setting.ini!", AppName(), MB_OK | MB_ICONERROR);
        return false;
    }

    std::string language = GetPrivateProfileString("setup", "language", "", 260, SettingsFile());
    // No language in the settings: a system default locale id of 2052 picks chinese, and any other
    // id picks english.
    if (language.empty())
        language = SystemDefaultLcid() == 2052 ? "chinese" : "english";
    SetLanguageFile(JoinPath(directory, language + ".lang"));
    UseQtLanguageOfLanguageFile();

    // The next AskClear then returns true without showing the question, and clears the flag.
    suppressClearPrompt = true;

    // One settings folder for the user: the launcher's ~/.config/velmar.
    QCoreApplication::setOrganizationName(QStringLiteral("velmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmar"));
    LoadStdProfileSettings(kRecentFileCount);

    // Either a failed command line or a missing main frame ends startup.
    if (!ProcessShellCommand(m_arguments))
        return false;

    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return false;
    // The form's height depends on the desktop's fonts and menu metrics, so
    // the frame is fitted to the whole form rather than to a fixed size.
    frame->ShowWholeView();
    frame->show();
    // Where the platform tells the window frame's margins at once, the
    // framed window is centred again.
    frame->ShowWholeView();
    frame->setAcceptDrops(true);
    RouteFileDropsToWindow(frame);
    frame->OnUpdateFrameTitle();
    return true;
}

CDocument* CVelmarApp::OpenDocumentFile(const std::string& path)
{
    // A file that cannot be read must not cost the user the open document.
    if (!CheckReadable(path))
        return nullptr;
    suppressClearPrompt = true;
    if (!OnFileNew()) {
        // The save-changes question was cancelled: nothing opens, and the
        // next File New by the user asks again.
        suppressClearPrompt = false;
        return nullptr;
    }
    // The file opens into the fresh document; the title is refreshed even when the open failed and
    // document is null.
    CDocument* document = CWinApp::OpenDocumentFile(path);
    UpdateFrameTitle();
    return document;
}

std::unique_ptr<CDocument> CVelmarApp::CreateDocument()
{
    // Both callbacks capture this, so the application must outlive its documents.
    auto document = std::make_unique<CVelmarDoc>();
    document->SetClearQuestion([this] { return AskClear(); });
    document->SetWrongSignatureHandler([this] { ShowWrongSignature(); });
    return document;
}

QMainWindow* CVelmarApp::CreateMainFrame(CDocument* document)
{
    auto* frame = new CMainFrame;
    auto* view = new CVelmarView;
    // The view is attached to the document before the frame takes it. The channel table's context
    // menu is built only when both the template and the grid exist, and is parented to the view.
    view->AttachDocument(document);
    frame->SetView(view);
    ConnectCommands(frame);
    if (const MenuTemplate* table = FindMenuTemplate(IDR_CHANNEL_TABLE_MENU); table && view->GetGrid()) {
        auto* menu = new QMenu(view);
        menu->setObjectName(QStringLiteral("channelTableMenu"));
        frame->Commands()->BuildPopupMenu(menu, *table);
        view->GetGrid()->SetContextMenu(menu);
    }
    // When a recent-file list was loaded, it fills the frame's recent-files menu at its
    // placeholder entry.
    if (GetRecentFileList())
        GetRecentFileList()->Attach(frame->Commands()->RecentFilesMenu(),
            frame->Commands()->RecentFilesPlaceholder());
    return frame;
}

void CVelmarApp::ConnectCommands(CMainFrame* frame)
{
    CommandActions* commands = frame->Commands();
    commands->SetHandler(ID_FILE_NEW, [this] { OnFileNew(); });
    // Open and Save As refresh the title afterwards, whether or not anything was opened or saved.
    commands->SetHandler(ID_FILE_OPEN, [this] {
        OnFileOpen();
        UpdateFrameTitle();
    });
    commands->SetHandler(ID_FILE_SAVE, [this] { OnSaveCommand(); });
    commands->SetHandler(ID_FILE_SAVE_AS, [this] {
        OnFileSaveAs();
        UpdateFrameTitle();
    });
    commands->SetHandler(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    // Print, preview and PDF export belong to the view.
    const auto onView = [frame](void (CVelmarView::*handler)()) {
        return [frame, handler] {
            if (auto* view = qobject_cast<CVelmarView*>(frame->GetActiveView()))
                (view->*handler)();
        };
    };
    commands->SetHandler(ID_FILE_PRINT, onView(&CVelmarView::OnFilePrint));
    commands->SetHandler(ID_FILE_PRINT_PREVIEW, onView(&CVelmarView::OnFilePrintPreview));
    commands->SetHandler(ID_FILE_EXPORT_PDF, onView(&CVelmarView::OnFileExportPdf));
    commands->SetHandler(ID_EDIT_CUT, onView(&CVelmarView::OnEditCut));
    commands->SetHandler(ID_EDIT_COPY, onView(&CVelmarView::OnEditCopy));
    commands->SetHandler(ID_EDIT_PASTE, onView(&CVelmarView::OnEditPaste));
    commands->SetHandler(ID_CHANNEL_INSERT, onView(&CVelmarView::OnChannelInsert));
    commands->SetHandler(ID_CHANNEL_DELETE, onView(&CVelmarView::OnChannelDelete));
    commands->SetHandler(ID_CHANNEL_MOVE_UP, onView(&CVelmarView::OnChannelMoveUp));
    commands->SetHandler(ID_CHANNEL_MOVE_DOWN, onView(&CVelmarView::OnChannelMoveDown));
    commands->SetHandler(ID_CHANNEL_SORT, onView(&CVelmarView::OnChannelSort));
    commands->SetHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands->SetHandler(ID_PORT, [this] { OnPortDialog(); });
    commands->SetHandler(ID_LANGUAGE, [this] { OnLanguage(); });
    // These act on GetVelmarDoc, which may be null; the interchange export is the channel export
    // with its third argument true.
    commands->SetHandler(ID_EDIT_UNDO, [this] { CEditCommands::Undo(GetVelmarDoc()); });
    commands->SetHandler(ID_EDIT_REDO, [this] { CEditCommands::Redo(GetVelmarDoc()); });
    commands->SetHandler(
        ID_FILE_EXPORT_CHANNELS, [this, frame] { CEditCommands::ExportChannels(frame, GetVelmarDoc()); });
    commands->SetHandler(
        ID_FILE_IMPORT_CHANNELS, [this, frame] { CEditCommands::ImportChannels(frame, GetVelmarDoc()); });
    commands->SetHandler(ID_FILE_EXPORT_INTERCHANGE,
        [this, frame] { CEditCommands::ExportChannels(frame, GetVelmarDoc(), true); });
    commands->SetHandler(ID_VERIFY_RADIO, [frame] {
        CVerifyDlg dialog(frame);
        dialog.DoModal();
    });
}

CMainFrame* CVelmarApp::GetMainFrame() const
{
    return qobject_cast<CMainFrame*>(GetMainWnd());
}

CVelmarDoc* CVelmarApp::GetVelmarDoc() const
{
    return dynamic_cast<CVelmarDoc*>(GetDocument());
}

bool CVelmarApp::AskClear()
{
    // The flag answers one question only; it is cleared before returning yes, so the question
    // after that is shown again.
    if (suppressClearPrompt) {
        suppressClearPrompt = false;
        return true;
    }
    return ShowMessageBox(GetMainWnd(), LoadLangString("IDS_WARN_CLEAR"), LoadLangString("IDS_PROMPT"),
               kQuestion)
        == IDOK;
}

void CVelmarApp::ShowWrongSignature()
{
    ShowMessageBox(GetMainWnd(), LoadLangString("IDS_WARN_LOAD"), AppName(), MB_OK | MB_ICONERROR);
}

void CVelmarApp::OnSaveCommand()
{
    CDocument* document = GetDocument();
    if (!document)
        return;
    // A document with a path is saved over that file only after the user confirms a question made
    // of IDS_WARN_SAVE followed by the path. An untitled document goes straight to OnFileSave.
    if (!document->GetPathName().empty()) {
        const std::string text = LoadLangString("IDS_WARN_SAVE") + document->GetPathName();
        if (ShowMessageBox(GetMainWnd(), text, LoadLangString("IDS_PROMPT"), kQuestion) != IDOK)
            return;
    }
    OnFileSave();
    UpdateFrameTitle();
}

void CVelmarApp::UpdateFrameTitle()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OnUpdateFrameTitle();
}

void CVelmarApp::TranslateMenu()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    // Another language may give the menu bar another height; the view keeps its room.
    const QSize viewArea = frame->ViewArea();
    const QList<QAction*> top = frame->menuBar()->actions();
    // Top-level menus are matched by position, up to the shorter of the key list and the menu bar.
    for (int i = 0; i < static_cast<int>(std::size(kTopMenuKeys)) && i < top.size(); ++i)
        top.at(i)->setText(Lang(kTopMenuKeys[i]));
    for (const auto& item : kMenuItemKeys) {
        if (QAction* action = frame->Commands()->FindAction(item.id))
            action->setText(Lang(item.key));
    }
    // The greyed entry that stands for an empty recent-file list would
    // otherwise stay in the menu template's language.
    const std::string recent = GetPrivateProfileString("String", "Menu_File_Recent", "", 1000, LanguageFile());
    // An empty or missing Menu_File_Recent leaves the placeholder's text as it is.
    if (QAction* placeholder = frame->Commands()->RecentFilesPlaceholder(); placeholder && !recent.empty())
        placeholder->setText(QString::fromStdString(recent));
    frame->menuBar()->update();
    // viewArea was measured before any text changed, so the window grows or shrinks by the menu
    // bar's change in height.
    frame->KeepViewArea(viewArea);
}

void CVelmarApp::RefreshUi()
{
    // Runs in this order: Qt's language, the menus, then the document, each reading the current
    // language file. Also called after a new radio image.
    UseQtLanguageOfLanguageFile();
    TranslateMenu();
    if (CVelmarDoc* document = GetVelmarDoc())
        document->RefreshAll();
}

void CVelmarApp::OnFilePrintSetup()
{
    RunPrintSetup(GetMainWnd());
}

void CVelmarApp::OnAppAbout()
{
    CAboutDlg dialog(GetMainWnd());
    dialog.DoModal();
}

void CVelmarApp::OnLanguage()
{
    CLanguageDlg dialog(GetMainWnd());
    // On OK the dialog stores the choice and calls RefreshUi itself; its result is not used here.
    dialog.DoModal();
}
