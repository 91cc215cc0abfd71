#include "gui/editors/form/typinglimit.h"

#include <QHash>
#include <QLineEdit>

#include <algorithm>

namespace gvt {

namespace {
// The limit of every box that has one. Looked up on every shown value, so a
// hash rather than a property found by name through the class's meta-object.
QHash<const QLineEdit*, int>& limits()
{
    static QHash<const QLineEdit*, int> table;
    return table;
}

int limitOf(const QLineEdit* box)
{
    return limits().value(box, 0);
}

void fit(QLineEdit* box, qsizetype length)
{
    // Setting the maximum sets the text again, which empties the box's own
    // undo: only when it changes.
    if (const int limit = limitOf(box); limit > 0) {
        const int wanted = std::max(limit, static_cast<int>(length));
        if (box->maxLength() != wanted)
            box->setMaxLength(wanted);
    }
}
} // namespace

void setTypingLimit(QLineEdit* box, int limit)
{
    if (!limits().contains(box))
        QObject::connect(box, &QObject::destroyed, [box] { limits().remove(box); });
    limits().insert(box, limit);
    fit(box, box->text().size());
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) { fit(box, text.size()); });
}

void setShownText(QLineEdit* box, const QString& text)
{
    // A box already showing the text, with no typing of its own to undo or
    // redo, is left as it is: setting it again would only repaint it. A box
    // with an undo history is set, which empties it, as every display must.
    if (!box->isUndoAvailable() && !box->isRedoAvailable() && box->text() == text) {
        box->setCursorPosition(0);
        return;
    }
    // Raised before and lowered after, so neither the old text nor the new is cut.
    fit(box, std::max(text.size(), box->text().size()));
    box->setText(text);
    box->setCursorPosition(0);
    fit(box, text.size());
}

} // namespace gvt
