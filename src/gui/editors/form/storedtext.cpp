#include "gui/editors/form/storedtext.h"

#include "core/base/charset.h"

namespace gvt {

QString shownText(std::string_view bytes)
{
    return QString::fromStdString(bytesToUtf8(bytes));
}

std::string storedBytes(const QString& text)
{
    return utf8ToBytes(text.toStdString());
}

} // namespace gvt
