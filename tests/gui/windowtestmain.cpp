// The window test runner: `gvt_window_tests NAME [QtTest options]` runs the
// test class that tests/gui/NAME.cpp registered; `--list` names them all.
#include "support/windowtest.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A local static is built on first use, so registrations made during static initialization find
// the map ready whatever order the files start in.
std::map<std::string, gvt::test::WindowTestFactory>& registry()
{
    static std::map<std::string, gvt::test::WindowTestFactory> tests;
    return tests;
}

// Strips folder and extension: "tests/gui/tst_a.cpp" becomes "tst_a".
std::string baseName(const char* path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

// The first registration of a name stays; a second returns false.
bool gvt::test::registerWindowTest(const char* sourceFile, WindowTestFactory make)
{
    return registry().emplace(baseName(sourceFile), make).second;
}

int main(int argc, char* argv[])
{
    // Running without a name also prints the list, but returns 2 as an error.
    if (argc < 2 || std::strcmp(argv[1], "--list") == 0) {
        for (const auto& entry : registry())
            std::printf("%s\n", entry.first.c_str());
        return argc < 2 ? 2 : 0;
    }
    const auto found = registry().find(argv[1]);
    if (found == registry().end()) {
        std::fprintf(stderr, "gvt_window_tests: no window test named %s (--list names them)\n", argv[1]);
        return 2;
    }
    // QtTest sees the program name followed by its own options.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int qtArgc = static_cast<int>(args.size());
    // Ends the array as argv must end; qtArgc does not count it.
    args.push_back(nullptr);

    // QApplication removes the options it knows from qtArgc and the array, leaving the rest to
    // QtTest.
    QApplication app(qtArgc, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after app, so the test object is destroyed first.
    const std::unique_ptr<QObject> test(found->second());
    return QTest::qExec(test.get(), qtArgc, args.data());
}
