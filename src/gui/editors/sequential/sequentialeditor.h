#pragma once

#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/formfield.h"
#include "gui/editors/recordeditorwindow.h"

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
class SequentialEditor : public RecordEditorWindow, public SequentialView {
    Q_OBJECT
  public:
    SequentialEditor(Game& game, Navigator* navigator, SequentialKind kind, const SequentialForm& form,
                     QWidget* parent = nullptr);
    ~SequentialEditor() override;

    // The opening read; run once the window is built.
    void load();
    SequentialSession& session() { return m_session; }
    bool hasTypedChanges() const override { return recordModified(); }

    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;
    std::string fieldText(std::string_view field) const override;
    std::string gotoText() const override;

  protected:
    bool recordShown() const override { return m_session.recordShown(); }
    bool saveShown() override { return m_session.saveShown(); }
    bool closeSession() override { return m_session.close(); }
    // Another write to the shown record (an undo, another window) shows it
    // again; never over typed, unsaved values.
    bool noticed(const RecordChange& change) override { return noticedByShown(m_session, change); }
    void applyChanges() override { showAgain(m_session); }
    bool event(QEvent* event) override;

  private:
    QLayout* buttonRow(const SequentialButtons& buttons);

    SequentialSession m_session;
    BindingTable m_bindings;
    std::map<std::string, QLineEdit*> m_fieldBoxes;
    QLineEdit* m_goto = nullptr;
};

} // namespace gvt
