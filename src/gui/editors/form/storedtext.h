#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace gvt {

// Stored bytes as a window shows them (through the code page) and back.
QString shownText(std::string_view bytes);
std::string storedBytes(const QString& text);
// A looked-up name as a name box or list shows it: up to its first NUL,
// without trailing spaces.
QString shownName(std::string_view stored);

} // namespace gvt
