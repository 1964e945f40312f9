/*
 * Checks the path helpers, locale detection and the mapping from COM port numbers to serial
 * devices, each through its public function. Tests that change environment variables go through
 * EnvironmentGuard, which puts every touched variable back when the test ends. Files and settings
 * come from a TempDir per test, so no test reads the real program folder.
 */
#include "platform/com_ports.h"
#include "platform/locale.h"
#include "platform/paths.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
    // Restores in reverse order of Set, so if one name was set twice, the value saved by the first
    // Set is applied last and the variable ends as it was before the test.
    ~EnvironmentGuard()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    // Saves the current value before changing it, or nullopt if the variable was unset, so the
    // destructor can tell unset apart from empty. A null value unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Both an unset and an empty VELMAR_HOME must fall back to the folder of the resolved
// /proc/self/exe, so an empty value counts as no override.
TEST(Paths, ExecutableDirectoryIsTheFolderOfTheRunningProgram)
{
    EnvironmentGuard env;
    env.Set("VELMAR_HOME", nullptr);
    const std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(ExecutableDirectory(), expected);
    env.Set("VELMAR_HOME", "");
    EXPECT_EQ(ExecutableDirectory(), expected);
}

TEST(Paths, VelmarHomeOverridesTheExecutableDirectory)
{
    EnvironmentGuard env;
    env.Set("VELMAR_HOME", "/opt/velmar-data");
    EXPECT_EQ(ExecutableDirectory(), "/opt/velmar-data");
}

// A trailing slash on the first part is not doubled, and an empty first part gives the bare name
// rather than "/setting.ini".
TEST(Paths, JoinPathAddsOneSlash)
{
    const struct {
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {
        { "/opt/velmar", "setting.ini", "/opt/velmar/setting.ini" },
        { "/opt/velmar/", "setting.ini", "/opt/velmar/setting.ini" },
        { "/", "setting.ini", "/setting.ini" },
        { "", "setting.ini", "setting.ini" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << c.a;
}

// The temp folder itself exists but must give false, so only non-folders count.
TEST(Paths, FileExistsOnlyForFiles)
{
    TempDir dir;
    TempDir::WriteFile(dir.file("setting.ini"), "");
    EXPECT_TRUE(FileExists(dir.file("setting.ini")));
    EXPECT_FALSE(FileExists(dir.file("missing.ini")));
    EXPECT_FALSE(FileExists(dir.path()));
}

// The current folder is process-wide, so it is restored at the end. "../link/a.dig" must stay
// under link rather than become sub/a.dig, which shows the result is made lexically. Doubled
// slashes collapse, a trailing slash is dropped and an empty path stays empty.
TEST(Paths, AbsolutePathResolvesAgainstTheCurrentFolderWithoutFollowingLinks)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_symlink(dir.file("sub"), dir.file("link"));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.file("sub"));
    const struct
    {
        const char* path;
        std::string expected;
    } cases[] = {
        { "a.dig", dir.file("sub/a.dig") },
        { "./x/../a.dig", dir.file("sub/a.dig") },
        { "../link/a.dig", dir.file("link/a.dig") },
        { "/tmp//b.dig", "/tmp/b.dig" },
        { "/tmp/", "/tmp" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsolutePath(c.path), c.expected) << c.path;
    std::filesystem::current_path(previous);
}

// expected is the number SystemDefaultLcid must return for these three variables; a null pointer
// means the variable is unset.
struct LocaleCase
{
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    unsigned expected;
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
}

class Locale : public testing::TestWithParam<LocaleCase> {};

// LC_ALL is tried first, then LC_MESSAGES, then LANG, and an empty value is skipped like an unset
// one: with "", "en_GB.UTF-8", "zh_CN.UTF-8" the English LC_MESSAGES decides and gives 1033. Only
// zh_CN variants give 2052; zh_TW and a bare "zh" give 1033.
TEST_P(Locale, FirstSetVariableDecides)
{
    const LocaleCase& c = GetParam();
    EnvironmentGuard env;
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemDefaultLcid(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Locale,
    testing::Values(LocaleCase { nullptr, nullptr, nullptr, 1033 },
        LocaleCase { nullptr, nullptr, "zh_CN.UTF-8", 2052 },
        LocaleCase { nullptr, nullptr, "zh_CN", 2052 },
        LocaleCase { nullptr, nullptr, "en_US.UTF-8", 1033 },
        LocaleCase { nullptr, nullptr, "C", 1033 },
        LocaleCase { "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", 1033 },
        LocaleCase { "zh_CN.GB2312", "en_US.UTF-8", "en_US.UTF-8", 2052 },
        LocaleCase { nullptr, "zh_CN.UTF-8", "en_US.UTF-8", 2052 },
        LocaleCase { "", "", "zh_CN.UTF-8", 2052 },
        LocaleCase { "", "en_GB.UTF-8", "zh_CN.UTF-8", 1033 },
        LocaleCase { nullptr, nullptr, "zh_TW.UTF-8", 1033 },
        LocaleCase { nullptr, nullptr, "zh", 1033 }));

// [ports] keys are matched without regard to case or surrounding blanks ("com3 = ..."). A
// commented line (COM4) and an empty value (COM2) both fall back to the default /dev/ttyUSB with
// the number less one, so COM12 gives /dev/ttyUSB11. Numbers below 1 give an empty string, and a
// missing settings file gives the default.
TEST(ComPorts, MappedNumbersUseTheirDeviceOthersTheUsbDefault)
{
    TempDir dir;
    const std::string settings = dir.file("setting.ini");
    TempDir::WriteFile(settings,
        "[setup]\ncom=1\n[ports]\n;COM4=/dev/ttyS9\nCOM1=/dev/ttyACM0\nCOM2=\n"
        "com3 = /dev/serial/by-id/usb-Cable-if00-port0\n");
    const struct {
        int n;
        const char* expected;
    } cases[] = {
        { 1, "/dev/ttyACM0" },
        { 2, "/dev/ttyUSB1" },
        { 3, "/dev/serial/by-id/usb-Cable-if00-port0" },
        { 4, "/dev/ttyUSB3" },
        { 12, "/dev/ttyUSB11" },
        { 255, "/dev/ttyUSB254" },
        { 0, "" },
        { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortDevice(c.n, settings), c.expected) << "COM" << c.n;
    EXPECT_EQ(ComPortDevice(1, dir.file("missing.ini")), "/dev/ttyUSB0");
}

// A device found without a number takes the first number that leads nowhere,
// and a number whose own [ports] line names a device that is gone only when
// every other number is taken.
TEST(ComPorts, FirstFreeNumberLeadsToNoDevice)
{
    TempDir dir;
    const std::string present = dir.file("present");
    TempDir::WriteFile(present, "");
    // Writes a [ports] section that maps COM1 to COMmappedUpTo either to a file that exists or,
    // for the numbers in gone, to a path that does not.
    const auto settings = [&dir, &present](const std::string& name, int mappedUpTo, std::vector<int> gone) {
        std::string text = "[ports]\n";
        for (int n = 1; n <= mappedUpTo; ++n) {
            const bool isGone = std::find(gone.begin(), gone.end(), n) != gone.end();
            text += "COM" + std::to_string(n) + "=" + (isGone ? dir.file("gone") : present) + "\n";
        }
        TempDir::WriteFile(dir.file(name), text);
        return dir.file(name);
    };
    // When all 255 numbers map to existing paths, none is free and the result is 0.
    EXPECT_EQ(FirstFreeComPort(settings("all.ini", 255, {})), 0);
    // With every number mapped and 7 and 9 leading nowhere, the lowest of them, 7, is chosen.
    EXPECT_EQ(FirstFreeComPort(settings("gone.ini", 255, { 9, 7 })), 7);
    if (FileExists("/dev/ttyUSB10"))
        GTEST_SKIP() << "this computer has a /dev/ttyUSB10";
    // COM1 to COM10 are mapped, with COM3 gone. COM11 has no line, so it uses its default
    // /dev/ttyUSB10, which is absent here. It wins over COM3, whose own line is used only when
    // every other number is taken.
    EXPECT_EQ(FirstFreeComPort(settings("default.ini", 10, { 3 })), 11) << "a user's line is kept";
}

} // namespace
