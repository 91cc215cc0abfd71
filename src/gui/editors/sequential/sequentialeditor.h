#pragma once

#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "core/game/changenotifier.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace gvt {

class Game;

// The window of a sequential editor: a fixed-size child window whose
// controls carry their names as objectName. The buttons named after the
// steps (cmdGoto, cmdFirst, cmdPrevious, cmdNext, cmdLast, cmdInsert,
// cmdDelete, cmdSave, cmdDiscard) run them; the record behaviour is the
// session's. Each editor lays out its own controls.
class SequentialEditor : public QWidget, public SequentialView {
    Q_OBJECT
  public:
    ~SequentialEditor() override;

    // The opening read; run once the window is built.
    void load();
    SequentialSession& session() { return m_session; }
    // Saves typed values of the shown record (Edit > Undo does so first);
    // false when they could not be saved and stay in the controls.
    Q_INVOKABLE bool saveShownRecord();

    std::string controlText(std::string_view control) const override;
    void setControlText(std::string_view control, std::string_view bytes) override;

  protected:
    SequentialEditor(Game& game, SequentialKind kind, const QString& formName, const QString& caption,
                     QWidget* parent);

    // A button; one named after a step runs it when clicked.
    QPushButton* button(const QString& name, const QString& caption);
    // A text box whose typing stops at `limit` characters (0: none), wide
    // enough to show `shownChars`. A stored value longer than the limit still
    // shows whole.
    QLineEdit* textBox(const QString& name, int limit, int shownChars);
    QLabel* label(const QString& text, bool bold = false);
    // Sets the window's layout; the window keeps the size the layout asks for.
    void setFixedLayout(QLayout* layout);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // Another write to the shown record (an undo, another window) shows it
    // again; never over typed, unsaved values.
    void followChanges();
    void applyChange(ChangeKind kind);

    SequentialSession m_session;
    Game* m_game = nullptr;
    ChangeNotifier::Subscription m_changes;
    bool m_typed = false;
    bool m_changeQueued = false;
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, int> m_limits;
};

} // namespace gvt
