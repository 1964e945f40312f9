/*
 * Builds the files and the running program that the shell tests work against. TestLanguage
 * produces the text of a language file and DataFileBytes the bytes of a data file. ShellFixture
 * starts the application on files written into its home folder. A test writes setting.ini and any
 * language or data files first, then calls Start, which creates the application, passes it the
 * arguments and runs its initialisation. Frame and Doc return null until Start has created the
 * application.
 */
#include "app/shell_fixture.h"

#include "model/velmar_doc.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"
#include "support/data_file_bytes.h"

#include <QApplication>

// Every string carries disp as a prefix, so a test can tell which language file was loaded. The
// \\n in the source becomes a backslash and an n in the file text. menuFile is the File menu
// caption, extraStrings is appended to the String section, and a Resource section with key 1021
// follows.
std::string TestLanguage(
    const std::string& disp, const std::string& menuFile, const std::string& extraStrings)
{
    const std::string strings[] = {
        "IDS_WINDOWNAME=" + disp + " Window",
        "IDS_PROMPT=" + disp + " Prompt",
        "IDS_WARN_CLEAR=" + disp + " clear?",
        "IDS_WARN_LOAD=" + disp + " bad file",
        "IDS_WARN_SAVE=" + disp + " overwrite?\\n",
        "IDS_SAVE_CHANGES=" + disp + " save %s?",
        "IDS_ERROR_FILEOPEN=" + disp + " cannot open:\\n%s",
        "IDS_ERROR_FILESAVE=" + disp + " cannot save:\\n%s",
        "IDS_FILE_ERR_OPEN=" + disp + " cannot open %s: %s",
        "IDS_FILE_ERR_WRITE=" + disp + " cannot write %s: %s",
        "IDS_FILE_ERR_FOLDER=" + disp + ": %s is a folder",
        "IDS_FILE_ERR_NOT_REGULAR=" + disp + ": %s is no regular file",
        "IDS_FILE_ERR_NOT_FOUND=" + disp + " no such file",
        "IDS_FILE_ERR_NO_FOLDER=" + disp + " no such folder",
        "Menu_File=" + menuFile,
        "Menu_File_New=" + disp + " New\\tCtrl+N",
    };
    std::string text = "[Face]\ndisp=" + disp + "\n\n[String]\n";
    for (const std::string& line : strings)
        text += line + "\n";
    return text + extraStrings + "\n[Resource]\n1021=" + disp + " range\n";
}

std::string DataFileBytes(unsigned char marker, const std::string& signature)
{
    // The image is 4096 bytes of 0xFF except byte 16, which holds marker. DataFileBytes(0x42) can
    // then be recognised after loading by reading 0x42 back at index 16.
    std::string image(4096, '\xFF');
    image[16] = static_cast<char>(marker);
    return DataFileWithImage(image, signature);
}

ShellFixture::ShellFixture() = default;

ShellFixture::~ShellFixture()
{
    m_app.reset();
}

void ShellFixture::WriteSettings(const std::string& setupLines)
{
    WriteFile("setting.ini", "[setup]\n" + setupLines + "\n");
}

void ShellFixture::WriteFile(const std::string& name, const std::string& bytes) const
{
    TempDir::WriteFile(m_home.file(name), bytes);
}

bool ShellFixture::Start(const QStringList& arguments)
{
    m_app = std::make_unique<CVelmarApp>();
    m_app->SetCommandLine(arguments);
    return m_app->InitInstance();
}

CMainFrame* ShellFixture::Frame() const
{
    return m_app ? m_app->GetMainFrame() : nullptr;
}

CVelmarDoc* ShellFixture::Doc() const
{
    return m_app ? m_app->GetVelmarDoc() : nullptr;
}
