/*
 * Ties an editor window to the file it edits: it marks typed changes on the surrounding frame,
 * saves them on request and reacts to writes made elsewhere. A write notice is first filtered by
 * the derived window, then handled later from the event loop, with a burst of notices merged into
 * one reaction.
 */
#include "gui/editors/recordeditorwindow.h"

#include "core/editing/sequentialsession.h"
#include "core/game/game.h"
#include "core/game/recordidentity.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include <utility>

namespace gvt {

RecordEditorWindow::RecordEditorWindow(Game& game, FileId file, QWidget* parent)
    : QWidget(parent), m_game(game), m_file(file)
{
}

bool RecordEditorWindow::saveShownRecord()
{
    // With nothing typed there is nothing to save; the save would only
    // rewrite the stored bytes in the editor's own form, and so end the redo.
    return !m_modified || !recordShown() || saveShown();
}

void RecordEditorWindow::setRecordModified(bool modified)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Qt shows the modified state only where the title holds the "[*]" placeholder, so it is
        // added once, before the state is set.
        if (!frame->windowTitle().contains(QLatin1String("[*]")))
            frame->setWindowTitle(windowTitle() + QStringLiteral("[*]"));
        frame->setWindowModified(modified);
    }
    m_modified = modified;
}

void RecordEditorWindow::followChanges()
{
    m_changes = m_game.notifier().subscribe([this](const RecordChange& change) {
        if (change.file != m_file || !noticed(change))
            return;
        if (!std::exchange(m_changeQueued, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the work starts, so a write made during applyChanges queues
                    // another round instead of being lost.
                    m_changeQueued = false;
                    applyChanges();
                },
                Qt::QueuedConnection);
    });
}

bool RecordEditorWindow::noticedByShown(const SequentialSession& session, const RecordChange& change)
{
    if (change.kind == ChangeKind::Inserted || !session.recordShown())
        return false;
    if (change.kind != ChangeKind::Many) {
        const RecordIdentity& identity = RecordIdentity::of(m_file);
        if (!identity.same(change.key, identity.keyOf(session.shownRecord().bytes())))
            return false;
    }
    // Stays set once a deletion was seen, even if other notices follow before showAgain takes it.
    m_shownDeleted = m_shownDeleted || change.kind == ChangeKind::Deleted;
    return true;
}

void RecordEditorWindow::showAgain(SequentialSession& session)
{
    // Taken and cleared even when typed values prevent showing again, so an old deletion does not
    // affect a later notice.
    const bool deleted = std::exchange(m_shownDeleted, false);
    if (m_modified || !session.recordShown())
        return;
    if (deleted)
        session.load();
    else
        session.discard();
}

void RecordEditorWindow::closeEvent(QCloseEvent* event)
{
    if (!closeCompanionsFirst() || !closeSession()) {
        event->ignore();
        return;
    }
    event->accept();
    closed();
}

} // namespace gvt
