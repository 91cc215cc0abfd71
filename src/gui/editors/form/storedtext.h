#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace gvt {

// Stored bytes as a window shows them (through the code page) and back.
QString shownText(std::string_view bytes);
std::string storedBytes(const QString& text);

} // namespace gvt
