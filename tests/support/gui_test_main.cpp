// Entry point of every GUI test executable: the offscreen platform unless a
// display was chosen explicitly, and private runtime and config folders so a
// test never reads or writes the user's real configuration. An executable
// built with VELMAR_TEST_SCREEN ("1280x1024") gets an offscreen screen of
// that size, as large as a desktop's, instead of the platform's 800x800.

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::string MakePrivateDir(const char* stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

#ifdef VELMAR_TEST_SCREEN
// Points the offscreen platform at a configuration with one screen of the
// given size, written into folder.
void UseOffscreenScreen(const std::string& folder, const std::string& size)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::size_t x = size.find('x');
    if ((platform && std::string(platform) != "offscreen") || x == std::string::npos)
        return;
    const std::string file = folder + "/screens.json";
    std::ofstream(file) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" << size.substr(0, x)
                        << R"(, "height": )" << size.substr(x + 1) << R"(, "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
}
#endif
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string runtime = MakePrivateDir("velmar-gui-runtime");
    const std::string config = MakePrivateDir("velmar-gui-config");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
#ifdef VELMAR_TEST_SCREEN
    UseOffscreenScreen(runtime, VELMAR_TEST_SCREEN);
#endif

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    std::filesystem::remove_all(config, ec);
    return rc;
}
