#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// Tests never touch the user's real settings or databases: HOME and the XDG folders point into a
// temporary folder for the whole run.
int main(int argc, char** argv) {
    char pattern[] = "/tmp/vtx-test-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home)
        return 2;
    const std::string base(home);
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    const std::string runtime = base + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::system(("rm -rf '" + base + "'").c_str());
    return result;
}
