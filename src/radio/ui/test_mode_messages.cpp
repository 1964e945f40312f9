/*
 * Turns a test-mode outcome into a message box: nothing for Ok, the port diagnosis for the two
 * port errors, a plain prompt for a failed write, and an error box for a wrong radio type or a
 * failed read. Every text comes from the language strings.
 */
#include "radio/ui/test_mode_messages.h"

#include "platform/ui/message_box.h"
#include "radio/port_diagnosis.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"

void ShowTestModeOutcome(QWidget* owner, TestModeOutcome outcome)
{
    const char* text = nullptr;
    switch (outcome) {
    case TestModeOutcome::Ok:
        return;
    case TestModeOutcome::PortError:
    case TestModeOutcome::PortStreaming:
        // The port is named as the transfer dialog names it.
        ShowMessageBox(owner, NoRadioMessage(outcome == TestModeOutcome::PortStreaming, SettingsFile()),
            LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        return;
    case TestModeOutcome::TypeError:
        text = "IDS_ERROR_TYPE";
        break;
    case TestModeOutcome::ReadFailed:
        text = "IDS_PROMPT_READFAIL";
        break;
    case TestModeOutcome::WriteFailed:
        ShowMessageBox(owner, LoadLangString("IDS_PROMPT_WRITEFAIL"), LoadLangString("IDS_PROMPT"), MB_OK);
        return;
    }
    ShowMessageBox(owner, LoadLangString(text), LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
}
