// Every window test file registers its test class here instead of defining a
// main of its own: the files build into one program, and each class runs in a
// process of its own (`gvt_window_tests tst_forms`), as CTest starts them.
#pragma once

#include <QObject>

namespace gvt::test {

using WindowTestFactory = QObject* (*)();

// Records the test class of a window test file under the file's base name.
bool registerWindowTest(const char* sourceFile, WindowTestFactory make);

} // namespace gvt::test

#define GVT_WINDOW_TEST(TestObject)                                                                          \
    namespace {                                                                                              \
    const bool gvtWindowTestRegistered =                                                                     \
        ::gvt::test::registerWindowTest(__FILE__, []() -> QObject* { return new TestObject; });              \
    }
