#pragma once

#include <functional>
#include <string>

class QUrl;

namespace gvt {

class Prompter;

// Shows a file in the program the desktop opens files of its kind with.
// When no program takes it, the person is told so, with the file's path,
// rather than nothing happening.
void openWithDesktop(Prompter& prompter, const std::string& path);

// How a file is handed to the desktop (QDesktopServices by default): true
// when a program took it. Tests put a stand-in here; an empty function puts
// the default back.
void setDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace gvt
