/*
 * Converts between record bytes and Qt strings by way of UTF-8.
 */
#include "gui/editors/form/storedtext.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"

namespace gvt {

QString shownText(std::string_view bytes)
{
    return QString::fromStdString(bytesToUtf8(bytes));
}

std::string storedBytes(const QString& text)
{
    return utf8ToBytes(text.toStdString());
}

QString shownName(std::string_view stored)
{
    // The cut comes first: spaces before the NUL only become trailing ones, which the loop strips,
    // after it.
    QString s = shownText(cutAtNul(stored));
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace gvt
