#include "gui/editors/storedtextguard.h"

#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

namespace gvt {

namespace {

constexpr int kHintMs = 5000;
const char* const kGuardName = "gvtStoredTextGuard";

bool isLineBreakOrTab(char32_t c)
{
    return c == U'\t' || c == U'\r' || c == U'\n';
}

bool fits(char32_t c, Charset charset)
{
    if (c == U'?')
        return true;
    const QString one = QString::fromUcs4(&c, 1);
    const QByteArray utf8 = one.toUtf8();
    return utf8ToBytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), charset) !=
           "?";
}

// Follows one box: the text before the last change, so that an edit can be
// told apart from what was there.
class Guard : public QObject {
  public:
    Guard(QLineEdit* box, std::optional<Charset> charset)
        : QObject(box), m_box(box), m_charset(charset), m_current(box->text())
    {
        setObjectName(QLatin1String(kGuardName));
        // Every change, the program's included, is followed: an edit is told
        // from the text it started from. The box's own text is read, as a
        // change made while the box reports an edit is newer than the report.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (m_box->text() != m_current) {
                m_before = m_current;
                m_current = m_box->text();
            }
        });
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    }

    QString hint;

  private:
    void edited(const QString& text)
    {
        // The edit is what lies between the parts the old and new texts
        // share. The edit may be reported before or after its textChanged.
        const QString old = text != m_current ? m_current : m_before;
        const qsizetype most = std::min(old.size(), text.size());
        qsizetype head = 0;
        while (head < most && old[head] == text[head])
            ++head;
        qsizetype tail = 0;
        while (tail < most - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        // A pair of UTF-16 halves is never split between the shared and the new part.
        if (head > 0 && text[head - 1].isHighSurrogate())
            --head;
        if (tail > 0 && text[text.size() - tail].isLowSurrogate())
            --tail;
        const QString added = text.mid(head, text.size() - head - tail);
        if (added.isEmpty())
            return;

        QString kept;
        QStringList refused;
        for (const char32_t c : added.toUcs4()) {
            if (isLineBreakOrTab(c)) {
                kept += QLatin1Char(' ');
            } else if (m_charset && !fits(c, *m_charset)) {
                const QString shown = QString::fromUcs4(&c, 1);
                if (!refused.contains(shown))
                    refused << shown;
            } else {
                kept += QString::fromUcs4(&c, 1);
            }
        }
        if (!refused.isEmpty())
            showHint(refused);
        if (kept == added)
            return;
        const int cursor = static_cast<int>(head + kept.size());
        m_box->setText(text.left(head) + kept + text.right(tail));
        m_box->setCursorPosition(cursor);
    }

    void showHint(const QStringList& refused)
    {
        QStringList quoted;
        for (const QString& c : refused)
            quoted << QStringLiteral("\"%1\"").arg(c);
        hint = refused.size() == 1
                   ? QStringLiteral("Left out: %1 is not in the game's character set.").arg(quoted.front())
                   : QStringLiteral("Left out: %1 are not in the game's character set.")
                         .arg(quoted.join(QStringLiteral(", ")));
        QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())), hint, m_box, QRect(), kHintMs);
    }

    QLineEdit* m_box;
    std::optional<Charset> m_charset;
    QString m_current;
    QString m_before;
};

} // namespace

namespace {
Guard* guardOf(const QLineEdit* box)
{
    // Only this file names a child so.
    return box ? static_cast<Guard*>(
                     box->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
               : nullptr;
}
} // namespace

void guardStoredText(QLineEdit* box, std::optional<Charset> charset)
{
    if (box && !guardOf(box))
        new Guard(box, charset);
}

QString storedTextHint(const QLineEdit* box)
{
    const Guard* guard = guardOf(box);
    return guard ? guard->hint : QString();
}

} // namespace gvt
