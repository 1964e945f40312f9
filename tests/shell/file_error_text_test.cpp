// File errors in the user's language: real failures of the file rules, worded
// by the shipped Chinese language file with the file named once. The
// permission cases run as user nobody, since root may read and write anything.

#include "platform/atomic_file.h"
#include "shell/file_error_text.h"
#include "shell/settings_file.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

class FileErrorTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Readable by nobody too.
        ::chmod(m_dir.path().c_str(), 0755);
        TempDir::WriteFile(
            m_dir.file("chinese.lang"), TempDir::ReadFile(VELMAR_RESOURCE_DIR "/chinese.lang"));
        ::chmod(m_dir.file("chinese.lang").c_str(), 0644);
        m_saved = LanguageFile();
        SetLanguageFile(m_dir.file("chinese.lang"));
    }
    void TearDown() override { SetLanguageFile(m_saved); }

    std::string File(const std::string& name) const { return m_dir.file(name); }

    // The text of the error the action leaves, found by a child running as
    // nobody; empty when it could not give up root.
    static std::string AsNobody(const std::function<FileError()>& action)
    {
        TempDir out;
        ::chmod(out.path().c_str(), 0777);
        ChildLimits nobody;
        nobody.unprivileged = true;
        const int code = RunInChild(
            [&] {
                TempDir::WriteFile(out.file("text"), FileErrorText(action()));
                return 0;
            },
            nobody);
        return code == 0 ? TempDir::ReadFile(out.file("text")) : std::string();
    }

    TempDir m_dir;
    std::string m_saved;
};

FileError Read(const std::string& path)
{
    std::string bytes;
    FileError error;
    ReadWholeFile(path, 100, bytes, &error);
    return error;
}

FileError Write(const std::string& path)
{
    FileError error;
    WriteFileAtomically(path, "x", &error);
    return error;
}

TEST_F(FileErrorTextTest, WordsTheReasonInTheUserLanguage)
{
    std::filesystem::create_directory(File("folder"));
    const struct
    {
        const char* name;
        FileError error;
        std::string expected;
    } cases[] = {
        { "missing file", Read(File("missing.dig")), "无法打开 " + File("missing.dig") + "：文件不存在" },
        { "missing folder", Write(File("gone/new.dig")),
            "无法写入 " + File("gone/new.dig") + "：文件夹不存在" },
        { "folder", Read(File("folder")), File("folder") + " 是文件夹，不是文件" },
        { "full disk", { FileFault::Write, File("x.dig"), ENOSPC },
            "无法写入 " + File("x.dig") + "：磁盘已满" },
        { "read-only disk", { FileFault::Replace, File("x.dig"), EROFS },
            "无法替换 " + File("x.dig") + "：该磁盘只能读取" },
        // Only a reason the language file has no words for is the system's.
        { "other", { FileFault::Read, File("x.dig"), EIO },
            "无法读取 " + File("x.dig") + "：" + std::strerror(EIO) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorText(c.error), c.expected) << c.name;
}

TEST_F(FileErrorTextTest, WordsMissingPermissionsOfAnOrdinaryUser)
{
    TempDir::WriteFile(File("secret.dig"), "x");
    ::chmod(File("secret.dig").c_str(), 0600);
    std::filesystem::create_directory(File("readonly"));
    ::chmod(File("readonly").c_str(), 0555);

    const std::string unreadable = AsNobody([&] { return Read(File("secret.dig")); });
    if (unreadable.empty())
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(unreadable, "无法打开 " + File("secret.dig") + "：您没有打开它的权限");
    EXPECT_EQ(AsNobody([&] { return Write(File("readonly/new.dig")); }),
        "无法写入 " + File("readonly/new.dig") + "：您没有在其所在文件夹中写入的权限");
}

TEST_F(FileErrorTextTest, MessageNamesTheFileOnceUnderItsHeadline)
{
    const FileError folder { FileFault::Folder, File("a.csv"), 0 };
    const std::string reason = File("a.csv") + " 是文件夹，不是文件";
    // The headline's placeholder, %s or %1, takes the reason; without one
    // the reason follows on a line of its own.
    EXPECT_EQ(
        FileErrorMessage("IDS_ERROR_FILESAVE", folder), "无法保存文件，磁盘上的文件未被改动：\n" + reason);
    EXPECT_EQ(FileErrorMessage("IDS_ERROR_CSV_READ", folder), "无法读取 CSV 文件：\n" + reason);
    EXPECT_EQ(
        FileErrorMessage("IDS_ERROR_PORT_WRITE", folder), "无法把端口选择写入 setting.ini。\n" + reason);
}

} // namespace
