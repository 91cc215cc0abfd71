/*
 * Builds a record window from a SequentialForm and connects it to a SequentialSession, which owns
 * the record steps. Buttons call the session, and the session reads and fills the boxes through
 * showRecord, copyToRecord, fieldText and gotoText. A single modified flag links the parts: typing
 * sets it, showing a record clears it, and while it is set no change from elsewhere is drawn over
 * the boxes. Construction reads no record; load() does that and then starts listening for changes.
 */
#include "gui/editors/sequential/sequentialeditor.h"

#include "core/game/game.h"
#include "core/game/recordidentity.h"
#include "core/game/writepath.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/storedtextguard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace gvt {

// The kind is moved into m_session, so the layout for m_bindings is looked up through
// m_session.kind() and not the emptied parameter. This relies on m_session being declared before
// m_bindings in the class.
SequentialEditor::SequentialEditor(Game& game, Navigator* navigator, SequentialKind kind,
                                   const SequentialForm& form, QWidget* parent)
    : QWidget(parent), m_game(game), m_session(game, std::move(kind), *this),
      m_bindings(game.record(fileDef(m_session.kind().file).record).layout())
{
    setObjectName(form.formName);
    setWindowTitle(form.caption);

    FormBuilder builder(game, *this, m_bindings, navigator);
    builder.onEdited([this] { setRecordModified(true); });
    QWidget* fields = builder.build(form.fields);
    // Only fields that have a line edit enter the map; fieldText() answers with an empty string
    // for the others.
    for (const FormField& f : form.fields)
        if (QLineEdit* box = builder.boxOf(f.field))
            m_fieldBoxes.emplace(f.field, box);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow(form.buttons));
    layout->addSpacing(6);
    layout->addWidget(fields);
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SequentialEditor::~SequentialEditor() = default;

QLayout* SequentialEditor::buttonRow(const SequentialButtons& b)
{
    using Step = void (SequentialSession::*)();
    // Each button keeps a pointer to a session method and calls it on click, so a new step needs
    // only a name, a caption and a method.
    auto button = [this](const char* name, const QString& caption, Step step) {
        auto* pb = new QPushButton(caption, this);
        pb->setObjectName(QString::fromLatin1(name));
        pb->setAutoDefault(false);
        connect(pb, &QPushButton::clicked, this, [this, step] { (m_session.*step)(); });
        return pb;
    };
    auto* row = new QHBoxLayout;
    if (b.gotoBox) {
        row->addWidget(button("cmdGoto", QStringLiteral("&Goto"), &SequentialSession::gotoRecord));
        if (!b.gotoCaption.isEmpty())
            row->addWidget(new QLabel(b.gotoCaption, this));
        m_goto = new QLineEdit(this);
        m_goto->setObjectName(QStringLiteral("txtGoto"));
        m_goto->setMaxLength(b.gotoLimit);
        guardStoredText(m_goto);
        // A line edit's size hint allows for 17 letters x, so those are taken off and the wanted
        // count is put back. With gotoChars 7 the box ends up ten x narrower than the hint, with
        // 29 twelve x wider.
        const int x = m_goto->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        m_goto->setFixedWidth(m_goto->sizeHint().width() - 17 * x + b.gotoChars * x);
        m_goto->setText(b.gotoDefault);
        connect(m_goto, &QLineEdit::returnPressed, this, [this] { m_session.gotoRecord(); });
        row->addWidget(m_goto);
        row->addSpacing(12);
    }
    // Buttons appear in the order the form lists them, and a step that is not listed gets no
    // button here.
    for (SequentialButtons::Step step : b.steps) {
        switch (step) {
        case SequentialButtons::Step::First:
            row->addWidget(button("cmdFirst", QStringLiteral("Fi&rst"), &SequentialSession::first));
            break;
        case SequentialButtons::Step::Previous:
            row->addWidget(button("cmdPrevious", QStringLiteral("&Previous"), &SequentialSession::previous));
            break;
        case SequentialButtons::Step::Next:
            row->addWidget(button("cmdNext", QStringLiteral("&Next"), &SequentialSession::next));
            break;
        case SequentialButtons::Step::Last:
            row->addWidget(button("cmdLast", QStringLiteral("&Last"), &SequentialSession::last));
            break;
        }
    }
    row->addStretch(1);
    row->addWidget(button("cmdInsert", QStringLiteral("&Insert"), &SequentialSession::insert));
    row->addWidget(button("cmdDelete", QStringLiteral("&Delete"), &SequentialSession::remove));
    row->addWidget(button("cmdSave", QStringLiteral("&Save"), &SequentialSession::save));
    if (b.discard)
        row->addWidget(button("cmdDiscard", QStringLiteral("Dis&card"), &SequentialSession::discard));
    // The name's prefix picks the type: "cmd" gives a button, anything else a line edit. Nothing
    // is connected to them; they exist so that a search by object name finds a control.
    for (const QString& name : b.hidden) {
        QWidget* unused = name.startsWith(QLatin1String("cmd")) ? static_cast<QWidget*>(new QPushButton(this))
                                                                : static_cast<QWidget*>(new QLineEdit(this));
        unused->setObjectName(name);
        unused->hide();
    }
    return row;
}

// Subscribing comes after the opening read, so changes announced during that read do not queue a
// refresh.
void SequentialEditor::load()
{
    m_session.load();
    followChanges();
}

bool SequentialEditor::saveShownRecord()
{
    // With nothing typed there is nothing to save; the save would only
    // rewrite the stored bytes in the editor's own form, and so end the redo.
    return !m_modified || !m_session.recordShown() || m_session.saveShown();
}

// Filters the game's change notices down to those that may touch the shown record, then queues one
// refresh. ChangeKind::Many skips the key comparison, because such a notice stands for more than
// the one record its key could name.
void SequentialEditor::followChanges()
{
    m_changes = m_game.notifier().subscribe([this](const RecordChange& change) {
        const FileId file = m_session.kind().file;
        // An insert leaves the shown record as it was, and with no record shown there is no key to
        // compare.
        if (change.file != file || change.kind == ChangeKind::Inserted || !m_session.recordShown())
            return;
        if (change.kind != ChangeKind::Many) {
            // Only a write to the shown record.
            const RecordIdentity& identity = RecordIdentity::of(file);
            if (!identity.same(change.key, identity.keyOf(m_session.shownRecord().bytes())))
                return;
        }
        // After the step that wrote has finished, which may be this window's own.
        if (!std::exchange(m_changeQueued, true))
            QMetaObject::invokeMethod(
                this, [this, kind = change.kind] { applyChange(kind); }, Qt::QueuedConnection);
    });
}

void SequentialEditor::applyChange(ChangeKind kind)
{
    // Cleared before the early return below; otherwise one skipped refresh would keep every later
    // change from being queued.
    m_changeQueued = false;
    // Checked now and not when the change was queued, as the user may have typed or the record may
    // have gone in between.
    if (m_modified || !m_session.recordShown())
        return;
    // A deleted record cannot be read again, so the session starts over with its opening read. In
    // the other case discard() loses nothing, because the modified flag is known to be clear here.
    if (kind == ChangeKind::Deleted)
        m_session.load();
    else
        m_session.discard();
}

// The flag is cleared after the boxes are filled, so an edit reported while filling them does not
// leave the record marked as changed.
void SequentialEditor::showRecord(const WorkingRecord& record)
{
    m_bindings.show(record);
    setRecordModified(false);
}

void SequentialEditor::copyToRecord(WorkingRecord& record)
{
    m_bindings.store(record, m_game.prompter());
}

// An unknown field and an empty box both give an empty string, so a caller cannot tell them apart.
std::string SequentialEditor::fieldText(std::string_view field) const
{
    const auto it = m_fieldBoxes.find(std::string(field));
    return it == m_fieldBoxes.end() ? std::string() : storedBytes(it->second->text());
}

std::string SequentialEditor::gotoText() const
{
    return m_goto ? storedBytes(m_goto->text()) : std::string();
}

// Qt shows the modified mark only where the title holds the "[*]" placeholder, so it is added to
// the frame's title once. m_modified is set with or without an MDI frame, since the refresh and
// save checks depend on it.
void SequentialEditor::setRecordModified(bool modified)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!frame->windowTitle().contains(QLatin1String("[*]")))
            frame->setWindowTitle(windowTitle() + QStringLiteral("[*]"));
        frame->setWindowModified(modified);
    }
    m_modified = modified;
}

// The session decides: when close() returns false the window stays open.
void SequentialEditor::closeEvent(QCloseEvent* event)
{
    if (m_session.close())
        event->accept();
    else
        event->ignore();
}

bool SequentialEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
