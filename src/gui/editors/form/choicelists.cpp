/*
 * Turns name tables into the entries of drop-down lists, in table order so that an entry's
 * position is the number it names, and makes the form line for a list of race or class names.
 */
#include "gui/editors/form/choicelists.h"

#include "core/base/codecs.h"
#include "core/game/game.h"
#include "gui/editors/form/formfield.h"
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

FormField form::namesChoice(QString caption, QString name, std::string field, FileId names)
{
    // The callback reads the names afresh on each call, so a refill shows the current ones.
    FormField f = choice(std::move(caption), std::move(name), std::move(field), [names](Game& g) {
        return choicesOf(names == FileId::Race ? g.raceNames() : g.classNames());
    });
    f.entriesFollow = names;
    return f;
}

} // namespace gvt
