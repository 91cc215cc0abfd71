/*
 * Ties a number box and a name box to one row of the ability database, so that a change in either
 * brings the other into line. Edits and steps of the number end in lookUp, which searches by
 * number and shows the row found or a mark. Typing in the name box searches by the start of the
 * name and only previews the row; Enter or loss of focus then takes the database's current row as
 * the new number. That position is shared, so a search has to come before takeCurrentRow reads it.
 * The value box is only set up here.
 */
#include "gui/editors/abilityslot.h"

#include "core/abilities/abilitydatabase.h"
#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "gui/editors/form/typinglimit.h"

#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gvt {

namespace {

constexpr int kNumberLimit = 3;
constexpr int kValueLimit = 5;
constexpr int kNameChars = 22;

// Brings a stored colour part into the range QColor accepts: 300 becomes 255 and -5 becomes 0.
// Outside 0 to 255 the whole colour would be invalid.
int clampColour(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255));
}

QString withoutSigns(QString text)
{
    text.remove(QLatin1Char('+'));
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char('='));
    return text;
}

// The leading decimal value; text beyond any number reads as none.
std::optional<double> numberIn(const QString& text)
{
    try {
        return leadingValue(text.toStdString());
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

QLineEdit* box(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

int widthFor(const QLineEdit* b, int chars)
{
    const int x = b->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    return chars * x + 12;
}

} // namespace

AbilitySlot::AbilitySlot(AbilityDatabase* abilities, int index, QWidget* parent)
    : QObject(parent), m_abilities(abilities),
      m_number(box(parent, QStringLiteral("txtAbilityA(%1)").arg(index))),
      m_name(box(parent, QStringLiteral("lblName(%1)").arg(index))),
      m_value(box(parent, QStringLiteral("txtAbilityB(%1)").arg(index)))
{
    m_number->setAlignment(Qt::AlignRight);
    setTypingLimit(m_number, kNumberLimit);
    m_number->setToolTip(QStringLiteral(
        "Enter the ID# for the ability.  Type \"+\" or \"-\" here to cycle through the values."));
    m_number->setFixedWidth(widthFor(m_number, 5));
    // The filter sees a key before the box does, so a sign can step the number without being typed
    // into it.
    m_number->installEventFilter(this);
    // Unlike textChanged, textEdited is not emitted for setText, so text the program puts in does
    // not come back as a user's edit.
    connect(m_number, &QLineEdit::textEdited, this, [this] { numberEdited(); });

    setTypingLimit(m_value, kValueLimit);
    m_value->setToolTip(QStringLiteral("Enter the value for the ability here."));
    m_value->setFixedWidth(widthFor(m_value, 7));

    m_name->setFrame(false);
    QPalette p = m_name->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    m_name->setPalette(p);
    m_name->setAutoFillBackground(true);
    m_name->setText(QStringLiteral("empty"));
    m_name->setMinimumWidth(kNameChars * m_name->fontMetrics().horizontalAdvance(QLatin1Char('x')));
    m_name->installEventFilter(this);
}

bool AbilitySlot::databaseOpen() const
{
    return m_abilities && m_abilities->isOpen();
}

void AbilitySlot::setNumber(std::int64_t number)
{
    setShownText(m_number, QString::number(number));
    lookUp();
}

// Tidies the number before looking it up. With the database open, an emptied box becomes a
// selected 0, so the next digit replaces it. Signs that did not come through the key filter, such
// as pasted ones, are removed: "1+2" becomes "12". A negative number put there by setNumber also
// loses its sign at the first edit.
void AbilitySlot::numberEdited()
{
    QString text = m_number->text();
    if (databaseOpen() && text.isEmpty()) {
        setShownText(m_number, QStringLiteral("0"));
        m_number->selectAll();
        text = m_number->text();
    }
    if (const QString plain = withoutSigns(text); plain != text) {
        const int cursor = m_number->cursorPosition();
        setShownText(m_number, plain);
        // Removing signs can leave the text shorter than the old cursor position, so the cursor is
        // held to the new length.
        m_number->setCursorPosition(std::min(cursor, static_cast<int>(plain.size())));
    }
    lookUp();
}

// Steps from the whole number at or below the value, so "2.7" goes up to 3 or down to 1. Text
// without a number counts as 0, and -5 stepped up gives 0 because of the floor below.
void AbilitySlot::step(int delta)
{
    const std::optional<double> value = numberIn(m_number->text());
    double next = std::floor(value.value_or(0.0)) + delta;
    // The box holds no minus sign: stepping down stops at 0.
    next = std::max(0.0, next);
    setShownText(m_number, QString::number(static_cast<qint64>(next)));
    m_number->setCursorPosition(static_cast<int>(m_number->text().size()));
    lookUp();
}

const AbilityRow* AbilitySlot::findSlotAbility()
{
    const std::optional<double> value = numberIn(m_number->text());
    if (!value) {
        // Without a number there is nothing to search for, so the shared position is moved to the
        // record count; otherwise a row found for another slot could stay current and be taken as
        // this slot's choice.
        m_abilities->moveTo(static_cast<std::size_t>(m_abilities->recordCount()));
        return nullptr;
    }
    return m_abilities->findFirst(
        [v = *value](const AbilityRow& r) { return r.number && static_cast<double>(*r.number) == v; });
}

void AbilitySlot::lookUp()
{
    if (!databaseOpen()) {
        showMark(QStringLiteral("Ability DB not open!"), QStringLiteral("Ability DB is not opened!"), false);
        return;
    }
    if (const AbilityRow* row = findSlotAbility())
        showAbility(*row);
    else
        showMark(QStringLiteral("UNKNOWN"),
                 QStringLiteral("The Currently Value is unknown and could be incorrect!"), true);
}

void AbilitySlot::showAbility(const AbilityRow& row)
{
    setLook(QColor(clampColour(row.red), clampColour(row.green), clampColour(row.blue)), false);
    setShownText(m_name, QString::fromStdString(row.name));
    // A tooltip takes anything that looks like markup as markup; the
    // description is shown as written.
    const QString description = QString::fromStdString(row.description);
    setTip(Qt::mightBeRichText(description)
               ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(description.toHtmlEscaped())
               : description);
}

void AbilitySlot::setTip(const QString& tip)
{
    // Showing the same slot again leaves its tip as it is.
    if (m_name->toolTip() != tip)
        m_name->setToolTip(tip);
}

void AbilitySlot::setLook(const QColor& colour, bool italic)
{
    // A new palette or font re-polishes the box: only when it changes, which
    // a record's display mostly does not.
    if (m_name->palette().color(QPalette::Text) != colour) {
        QPalette p = m_name->palette();
        p.setColor(QPalette::Text, colour);
        m_name->setPalette(p);
    }
    if (const QFont& now = m_name->font(); !now.bold() || now.italic() != italic) {
        QFont f = now;
        f.setBold(true);
        f.setItalic(italic);
        m_name->setFont(f);
    }
}

void AbilitySlot::showMark(const QString& text, const QString& tip, bool italic)
{
    setLook(Qt::red, italic);
    setShownText(m_name, text);
    setTip(tip);
}

// Relies on the last search having left the wanted row current. setNumber searches again by
// number, so where two rows share a number the first one found is shown, even if the name search
// had stopped at the other.
void AbilitySlot::takeCurrentRow()
{
    if (!databaseOpen())
        return;
    const AbilityRow* row = m_abilities->current();
    if (row && row->number)
        setNumber(*row->number);
    else
        lookUp(); // nothing chosen: the slot shows its own ability again
}

void AbilitySlot::nameKeyReleased(const QKeyEvent& key)
{
    if (key.isAutoRepeat() || !databaseOpen())
        return;
    switch (key.key()) {
    // These keys must not start a name search: completing again after Backspace would put back
    // what was just deleted, and after an arrow key it would replace the user's cursor and
    // selection.
    case Qt::Key_Backspace:
    case Qt::Key_Shift:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeCurrentRow();
        return;
    // The number box still holds the number from before the name was typed. Searching by it drops
    // the preview and makes that row current again, so leaving the box afterwards keeps the old
    // ability.
    case Qt::Key_Escape:
        if (const AbilityRow* row = findSlotAbility(); row && row->number)
            setNumber(*row->number);
        else
            lookUp();
        return;
    default:
        break;
    }
    const QString typed = m_name->text();
    const AbilityRow* row = m_abilities->findFirst([&typed](const AbilityRow& r) {
        return QString::fromStdString(r.name).startsWith(typed, Qt::CaseInsensitive);
    });
    if (!row)
        return;
    showAbility(*row);
    // Selects the part the user did not type, so the next key replaces it. Typing "fi" where the
    // row found is "Fire" shows "Fire" with the last two letters selected.
    const int length = static_cast<int>(m_name->text().size());
    const int n = std::min(static_cast<int>(typed.size()), length);
    m_name->setSelection(n, length - n);
}

bool AbilitySlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_number && event->type() == QEvent::KeyPress) {
        const QString ch = static_cast<QKeyEvent*>(event)->text();
        if (ch == QLatin1String("+") || ch == QLatin1String("=")) {
            step(1);
            return true;
        }
        if (ch == QLatin1String("-")) {
            step(-1);
            return true;
        }
    } else if (watched == m_name) {
        switch (event->type()) {
        // Moves the shared position to this slot's own ability, which another slot may have
        // changed. Leaving the box without typing then takes the same number again.
        case QEvent::FocusIn:
            if (const AbilityRow* row = databaseOpen() ? findSlotAbility() : nullptr)
                showAbility(*row);
            break;
        case QEvent::KeyRelease:
            nameKeyReleased(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::FocusOut:
            takeCurrentRow();
            break;
        default:
            break;
        }
    }
    // Name box events are passed on even when acted on above, since the box needs them for its own
    // focus and key handling. Only the stepping keys are swallowed.
    return QObject::eventFilter(watched, event);
}

} // namespace gvt
