/*
 * Builds the four kinds of reference field on form::ref. Each pairs the file its button jumps to
 * with a lookup that turns the number into the text displayed beside it. They differ in the width
 * of the number, the lookup and the size of the display.
 */
#include "gui/editors/mss/references.h"

#include "core/base/runtimeerror.h"
#include "core/game/lookups.h"

namespace gvt::refs {

FormField item(const QString& caption, const QString& button, const QString& box, const QString& nameBox,
               std::string field)
{
    // Eleven characters fit "-2147483648", the longest 32-bit number.
    return form::ref(caption, button, box, std::move(field), FileId::Item,
                     [](Game& g, std::int32_t n) { return GetItemName(g, n); })
        .names(nameBox, 24)
        .limit(11)
        .width(6)
        .tip(QStringLiteral("Open this item in the Item editor"));
}

FormField spell(const QString& caption, const QString& button, const QString& box, const QString& nameBox,
                std::string field)
{
    // Six characters can still spell a number beyond 16 bits. The lookup narrows it, so 65537
    // names spell 1, and jumpsWith16Bits() has the jump use a 16-bit number too.
    return form::ref(caption, button, box, std::move(field), FileId::Spell,
                     [](Game& g, std::int32_t n) { return GetSpellName(g, static_cast<std::int16_t>(n)); })
        .names(nameBox, 24)
        .limit(6)
        .width(6)
        .jumpsWith16Bits()
        .tip(QStringLiteral("Open this spell in the Spell editor"));
}

FormField message(const QString& caption, const QString& button, const QString& box, const QString& display,
                  std::string field, int line)
{
    // `line` is captured by value because the field keeps the lookup after this function has
    // returned.
    return form::ref(caption, button, box, std::move(field), FileId::Message,
                     [line](Game& g, std::int32_t n) { return GetMessageName(g, n, line); })
        .names(display, 30)
        .wide()
        .limit(11)
        .width(6)
        .tip(QStringLiteral("Open this message in the Message editor"));
}

FormField textblock(const QString& caption, const QString& button, const QString& box, const QString& display,
                    std::string field)
{
    // The return type is written out because the braced text below gives the compiler nothing to
    // deduce it from.
    return form::ref(caption, button, box, std::move(field), FileId::Textblock,
                     [](Game& g, std::int32_t n) -> Result<std::string> {
                         // A number no textblock can have names none; it must
                         // not stop the record being shown.
                         try {
                             return GetTextblock(g, n);
                         } catch (const RuntimeError&) {
                             // The notice is returned as an ordinary result, so it appears where
                             // the text would. Exceptions other than RuntimeError still pass
                             // through.
                             return {"TEXTBLOCK (or LinkTo) NOT IN DATABASE!"};
                         }
                     })
        .names(display, 30)
        .wide()
        .limit(11)
        .width(6)
        .tip(QStringLiteral("Open this textblock in the Textblock editor"));
}

} // namespace gvt::refs
