// Menu, toolbar and accelerators of the main frame (resource 128), and the
// channel table's pop-up menu (resource 141).

#include "accel_template.h"
#include "command_ids.h"
#include "document_string.h"
#include "menu_template.h"
#include "toolbar_template.h"

namespace {
using K = MenuEntryKind;

// constexpr so that PopupStart and PopupEnd can scan it. The text after a tab only shows the
// shortcut; the keys themselves come from kAccel, so a changed shortcut must change both, as with
// Ctrl+C for ID_PORT.
constexpr MenuEntry kMenu[] = {
    {K::Popup, 0, "文件(&F)"},
    {K::Command, ID_FILE_NEW, "新建(&N)\tCtrl+N"},
    {K::Command, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
    {K::Command, ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
    {K::Command, ID_FILE_SAVE_AS, "另存为(&A)..."},
    {K::Separator, 0, ""},
    {K::Command, ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
    {K::Command, ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
    {K::Command, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
    {K::Command, ID_FILE_EXPORT_PDF, "导出 PDF(&E)..."},
    {K::Command, ID_FILE_EXPORT_CHANNELS, "导出信道(&C)..."},
    {K::Command, ID_FILE_IMPORT_CHANNELS, "导入信道(&I)..."},
    {K::Command, ID_FILE_EXPORT_INTERCHANGE, "导出通用信道列表(&L)..."},
    {K::Separator, 0, ""},
    {K::RecentFiles, ID_FILE_MRU_FILE1, "最近的文件"},
    {K::Separator, 0, ""},
    {K::Command, ID_APP_EXIT, "退出(&X)"},
    {K::EndPopup, 0, ""},
    {K::Popup, 0, "编辑(&E)"},
    {K::Command, ID_EDIT_UNDO, "撤销(&U)\tCtrl+Z"},
    {K::Command, ID_EDIT_REDO, "重做(&R)\tCtrl+Y"},
    {K::Separator, 0, ""},
    {K::Command, ID_EDIT_CUT, "剪切(&T)\tShift+Del"},
    {K::Command, ID_EDIT_COPY, "复制(&C)\tCtrl+Ins"},
    {K::Command, ID_EDIT_PASTE, "粘贴(&P)\tShift+Ins"},
    {K::Separator, 0, ""},
    {K::Command, ID_CHANNEL_INSERT, "插入信道(&I)"},
    {K::Command, ID_CHANNEL_DELETE, "删除信道(&D)"},
    {K::Separator, 0, ""},
    {K::Command, ID_CHANNEL_MOVE_UP, "上移(&M)\tCtrl+Up"},
    {K::Command, ID_CHANNEL_MOVE_DOWN, "下移(&W)\tCtrl+Down"},
    {K::Command, ID_CHANNEL_SORT, "按接收频率排序(&S)"},
    {K::EndPopup, 0, ""},
    {K::Popup, 0, "编程(&P)"},
    {K::Command, ID_READ_RADIO, "读取数据(&R)\tCtrl+R"},
    {K::Command, ID_WRITE_RADIO, "写入数据(&W)\tCtrl+W"},
    {K::Command, ID_VERIFY_RADIO, "校验数据(&V)"},
    {K::Command, ID_WRITE_FLEET, "批量写入对讲机(&M)..."},
    {K::Separator, 0, ""},
    {K::Command, ID_TEST_MODE, "测试模式(&T)\tCtrl+T"},
    {K::EndPopup, 0, ""},
    {K::Popup, 0, "设置(&S)"},
    {K::Command, ID_PORT, "通讯端口(&C)\tCtrl+C"},
    {K::Command, ID_LANGUAGE, "语言(&L)\tCtrl+L"},
    {K::EndPopup, 0, ""},
    {K::Popup, 0, "帮助(&H)"},
    {K::Command, ID_HELP_FILE, "帮助(&H)"},
    {K::Command, ID_APP_ABOUT, "关于(&A)..."},
    {K::EndPopup, 0, ""},
};

// Command IDs in button order with 0 entries between the groups: 13 entries, nine of them
// commands; the count below is taken by sizeof.
const int kToolbar[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
    ID_READ_RADIO, ID_WRITE_RADIO, 0,
    ID_FILE_PRINT, 0,
    ID_HELP_FILE, 0,
    ID_EDIT_UNDO, ID_EDIT_REDO,
};

// Letters are their upper-case codes. Some commands have two keys, such as Ctrl+X and Shift+Del
// for Cut; Ctrl+Z and Ctrl+Shift+Z differ only by modifiers and go to Undo and Redo.
const AccelEntry kAccel[] = {
    {'N', ACCEL_CONTROL, ID_FILE_NEW},
    {'O', ACCEL_CONTROL, ID_FILE_OPEN},
    {'S', ACCEL_CONTROL, ID_FILE_SAVE},
    {'P', ACCEL_CONTROL, ID_FILE_PRINT},
    {'R', ACCEL_CONTROL, ID_READ_RADIO},
    {'W', ACCEL_CONTROL, ID_WRITE_RADIO},
    {'T', ACCEL_CONTROL, ID_TEST_MODE},
    {'C', ACCEL_CONTROL, ID_PORT},
    {'L', ACCEL_CONTROL, ID_LANGUAGE},
    {'X', ACCEL_CONTROL, ID_EDIT_CUT},
    {VKEY_DELETE, ACCEL_SHIFT, ID_EDIT_CUT},
    {'V', ACCEL_CONTROL, ID_EDIT_PASTE},
    {VKEY_INSERT, ACCEL_SHIFT, ID_EDIT_PASTE},
    {VKEY_INSERT, ACCEL_CONTROL, ID_EDIT_COPY},
    {'Z', ACCEL_CONTROL, ID_EDIT_UNDO},
    {VKEY_BACK, ACCEL_ALT, ID_EDIT_UNDO},
    {'Y', ACCEL_CONTROL, ID_EDIT_REDO},
    {'Z', ACCEL_CONTROL | ACCEL_SHIFT, ID_EDIT_REDO},
    {VKEY_UP, ACCEL_CONTROL, ID_CHANNEL_MOVE_UP},
    {VKEY_DOWN, ACCEL_CONTROL, ID_CHANNEL_MOVE_DOWN},
    {VKEY_F6, 0, ID_NEXT_PANE},
    {VKEY_F6, ACCEL_SHIFT, ID_PREV_PANE},
};

// The table's pop-up: the Edit menu's entries from Cut to the end of that menu.
constexpr std::size_t PopupStart()
{
    // Cut must stay in kMenu, inside the Edit menu, for this scan to end there; with the list as
    // written it stops at index 22.
    std::size_t i = 0;
    while (kMenu[i].commandId != ID_EDIT_CUT)
        ++i;
    return i;
}

constexpr std::size_t PopupEnd()
{
    // Starting from Cut makes it find the Edit menu's EndPopup at index 32, not the File menu's at
    // 17.
    std::size_t i = PopupStart();
    while (kMenu[i].kind != K::EndPopup)
        ++i;
    return i;
}

const MenuTemplate kMenuTemplate = {IDR_MAINFRAME, kMenu, sizeof kMenu / sizeof kMenu[0]};
// Points into kMenu rather than copying, so the pop-up is entries 22 to 31, Cut through the sort
// command, 10 entries with the closing EndPopup left out; any change to that stretch of the Edit
// menu changes the pop-up too.
const MenuTemplate kChannelTableMenuTemplate = {IDR_CHANNEL_TABLE_MENU, kMenu + PopupStart(),
    PopupEnd() - PopupStart()};
const ToolbarTemplate kToolbarTemplate = {IDR_MAINFRAME, 16, 15, kToolbar,
    sizeof kToolbar / sizeof kToolbar[0]};
const AccelTemplate kAccelTemplate = {IDR_MAINFRAME, kAccel, sizeof kAccel / sizeof kAccel[0]};
}

// The pop-up's id is checked first, then the frame's; any other id gives nullptr.
const MenuTemplate* FindMenuTemplate(int id)
{
    if (id == kChannelTableMenuTemplate.id)
        return &kChannelTableMenuTemplate;
    return id == kMenuTemplate.id ? &kMenuTemplate : nullptr;
}

// Only IDR_MAINFRAME has a toolbar; other ids give nullptr.
const ToolbarTemplate* FindToolbarTemplate(int id)
{
    return id == kToolbarTemplate.id ? &kToolbarTemplate : nullptr;
}

// As with the toolbar, only IDR_MAINFRAME has an accelerator table.
const AccelTemplate* FindAccelTemplate(int id)
{
    return id == kAccelTemplate.id ? &kAccelTemplate : nullptr;
}

const DocumentString& MainDocumentString()
{
    // Built on the first call and returned by reference afterwards, so callers share one object
    // that lives to the program's end.
    static const DocumentString strings = {"PC Software", "Item", "",
        "Radio Program Data Files(*.dig)", ".dig", "Velmar.Document"};
    return strings;
}
