/*
 * Builds a throwaway home from copies of the shipped resources, with settings naming the given
 * language and COM1 to COM8 leading to paths in that home named no-such-port-N, and points
 * VELMAR_HOME at it until destruction.
 */
#include "settings_fixture.h"

#include "platform/profile.h"
#include "settings/settings_file.h"

#include <cstdlib>
#include <filesystem>

ShippedHome::ShippedHome(const std::string& language)
{
    for (const char* name :
        { "setting.ini", "english.lang", "chinese.lang", "english.html", "chinese.html" }) {
        std::filesystem::copy_file(std::string(VELMAR_RESOURCE_DIR) + "/" + name, m_dir.file(name));
    }
    const std::string ini = m_dir.file("setting.ini");
    WritePrivateProfileString("setup", "language", language, ini);
    WritePrivateProfileString("setup", "searchcom", "0", ini);
    WritePrivateProfileString("setup", "com", "1", ini);
    for (int n = 1; n <= 8; ++n)
        WritePrivateProfileString("ports", "COM" + std::to_string(n), Device(n), ini);
    setenv("VELMAR_HOME", m_dir.path().c_str(), 1);
}

ShippedHome::~ShippedHome()
{
    // Clears the chosen settings and language files along with the variable, so the next test
    // starts without this home.
    SetSettingsFile({});
    SetLanguageFile({});
    unsetenv("VELMAR_HOME");
}

std::string ShippedHome::Device(int n) const
{
    return m_dir.file("no-such-port-" + std::to_string(n));
}
