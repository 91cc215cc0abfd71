#pragma once

#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "core/game/changenotifier.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/formfield.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;

namespace gvt {

class Game;
class Navigator;

// The button row of a sequential editor: the goto box (when the editor has
// one) and the steps in the order they stand; Insert, Delete, Save and
// Discard follow on the right. Steps an editor does not offer may still
// exist as hidden, inert controls, for the names a window is known by.
struct SequentialButtons {
    enum class Step { First, Previous, Next, Last };
    bool gotoBox = true;
    QString gotoCaption; // a label between the Goto button and its box
    int gotoLimit = 5;
    int gotoChars = 7;
    QString gotoDefault;
    std::vector<Step> steps{Step::First, Step::Previous, Step::Next, Step::Last};
    bool discard = true;
    QStringList hidden; // objectNames of hidden, inert controls
};

// The declaration of a sequential editor window.
struct SequentialForm {
    QString formName;
    QString caption;
    SequentialButtons buttons;
    FormTable fields;
};

// The window of a sequential editor: a fixed-size child window built from
// its declaration, whose record behaviour is the session's.
class SequentialEditor : public QWidget, public SequentialView {
    Q_OBJECT
  public:
    SequentialEditor(Game& game, Navigator* navigator, SequentialKind kind, const SequentialForm& form,
                     QWidget* parent = nullptr);
    ~SequentialEditor() override;

    // The opening read; run once the window is built.
    void load();
    SequentialSession& session() { return m_session; }
    // Whether the shown record has typed, unsaved changes.
    bool recordModified() const { return m_modified; }
    bool hasTypedChanges() const override { return m_modified; }
    // Saves typed values of the shown record (Edit > Undo does so first);
    // false when they could not be saved and stay in the controls.
    Q_INVOKABLE bool saveShownRecord();

    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;
    std::string fieldText(std::string_view field) const override;
    std::string gotoText() const override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QLayout* buttonRow(const SequentialButtons& buttons);
    void setRecordModified(bool modified);

    Game& m_game;
    SequentialSession m_session;
    BindingTable m_bindings;
    std::map<std::string, QLineEdit*> m_fieldBoxes;
    QLineEdit* m_goto = nullptr;
    bool m_modified = false;

    // Another write to the shown record (an undo, another window) shows it
    // again; never over typed, unsaved values.
    void followChanges();
    void applyChange(ChangeKind kind);
    ChangeNotifier::Subscription m_changes;
    bool m_changeQueued = false;
};

} // namespace gvt
