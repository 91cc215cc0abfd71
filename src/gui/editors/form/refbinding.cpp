/*
 * Connects a number box to the name of the record it refers to and to a button that opens that
 * record. show() fills the box from the working record and looks the name up from the record's
 * integer; later refreshes parse the box's text instead, so they follow what has been typed. A
 * change notice for the target file queues such a refresh when it concerns the number shown.
 */
#include "gui/editors/form/refbinding.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/game/recordidentity.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/shell/navigator.h"

#include <QLineEdit>
#include <QPushButton>

namespace gvt {

RefBinding::RefBinding(Game& game, const FormField& field, int fieldIndex, QLineEdit* number, QLineEdit* name,
                       QPushButton* jumpButton, Navigator* navigator)
    : m_game(game), m_target(field.target), m_lookup(field.lookup), m_field(fieldIndex), m_as(field.as),
      m_stored(field.stored), m_jump16(field.jump16), m_number(number), m_name(name), m_navigator(navigator)
{
    // The name box is the context of the queued call, so Qt drops the refresh if that box is
    // destroyed before the event loop gets to it.
    m_changes = game.notifier().subscribe([this](const RecordChange& change) {
        std::int32_t shown = 0;
        if (change.file != m_target || !m_name || !shownNumber(shown))
            return;
        // A Many change skips the key comparison and refreshes whatever number is shown.
        if (change.kind != ChangeKind::Many) {
            // The number as the target's key holds it: a 2-byte spell
            // number shown as 65535 is the record whose key reads -1.
            const RecordIdentity& identity = RecordIdentity::of(m_target);
            const auto key = identity.keyOfNumber(shownWhole());
            if (!key || !identity.same(change.key, *key))
                return;
        }
        // After the write that sent it has finished.
        QMetaObject::invokeMethod(
            m_name, [this] { refresh(); }, Qt::QueuedConnection);
    });
    if (!jumpButton)
        return;
    jumpButton->setEnabled(m_navigator && m_navigator->canOpen(m_target));
    QObject::connect(jumpButton, &QPushButton::clicked, jumpButton, [this] { jump(); });
}

void RefBinding::show(const WorkingRecord& record)
{
    m_shown = shownText(shownValue(record, m_field, m_as));
    setShownText(m_number, m_shown);
    lookUp(record.integer(m_field));
}

bool RefBinding::changed() const
{
    // A field that is not stored reports no change whatever is typed, in step with storeShown()
    // and savedFields(), which leave it out too.
    return m_stored && m_number->text() != m_shown;
}

void RefBinding::storeShown(WorkingRecord& record, Outcome& outcome)
{
    if (m_stored)
        storeTyped(record, m_field, m_as, storedBytes(m_number->text()), outcome);
}

std::int64_t RefBinding::shownWhole() const
{
    // Beyond every key's range.
    constexpr std::int64_t None = -(std::int64_t{1} << 40);
    try {
        const double v = leadingValue(storedBytes(m_number->text()));
        // The range spans signed and unsigned 32-bit numbers together, and the cast drops a
        // fraction: 12.7 gives 12.
        return v < -2147483648.0 || v > 4294967295.0 ? None : static_cast<std::int64_t>(v);
    } catch (const RuntimeError&) {
        return None;
    }
}

bool RefBinding::shownNumber(std::int32_t& number) const
{
    const std::int64_t v = shownWhole();
    if (v < -2147483648LL || v > 4294967295LL)
        return false;
    // The upper half wraps to the negative number with the same 32 bits: 4294967295 becomes -1.
    number = static_cast<std::int32_t>(v);
    return true;
}

void RefBinding::refresh()
{
    if (std::int32_t number = 0; shownNumber(number))
        lookUp(number);
}

void RefBinding::lookUp(std::int32_t number)
{
    if (!m_name || !m_lookup)
        return;
    const Result<std::string> name = m_lookup(m_game, number);
    name.outcome.showTo(m_game.prompter());
    setShownText(m_name, shownName(name.value));
}

void RefBinding::jump()
{
    guarded(m_game.prompter(), [&] {
        const double value = leadingValue(storedBytes(m_number->text()));
        // With 16-bit jumps 32767 still opens, while 32768 raises Overflow. The wider range takes
        // an unsigned number as typed, without wrapping it.
        const double low = m_jump16 ? -32768.0 : -2147483648.0;
        const double high = m_jump16 ? 32767.0 : 4294967295.0;
        if (value < low || value > high)
            throw RuntimeError(rterr::Overflow);
        m_navigator->open(m_target, value);
    });
}

} // namespace gvt
