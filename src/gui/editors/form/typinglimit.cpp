#include "gui/editors/form/typinglimit.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace gvt {

namespace {
const char* const kLimit = "gvtTypingLimit";

int limitOf(const QLineEdit* box)
{
    const QVariant v = box->property(kLimit);
    return v.isValid() ? v.toInt() : 0;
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
    box->setProperty(kLimit, limit);
    fit(box, box->text().size());
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) { fit(box, text.size()); });
}

void setShownText(QLineEdit* box, const QString& text)
{
    // Raised before and lowered after, so neither the old text nor the new is cut.
    fit(box, std::max(text.size(), box->text().size()));
    box->setText(text);
    box->setCursorPosition(0);
    fit(box, text.size());
}

} // namespace gvt
