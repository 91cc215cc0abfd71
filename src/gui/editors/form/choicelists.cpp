#include "gui/editors/form/choicelists.h"

#include "core/base/codecs.h"
#include "core/game/game.h"
#include "gui/editors/form/storedtext.h"

namespace gvt {

QStringList choicesOf(std::span<const char* const> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

QStringList choicesOf(const NameArray& names)
{
    QStringList list;
    for (const NameEntry& e : names.entries)
        list << shownText(cutAtNul(e.name)).trimmed();
    return list;
}

} // namespace gvt
