#pragma once

#include "core/editing/listsession.h"
#include "core/editing/listview.h"
#include "gui/editors/list/bindingtable.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace gvt {

class Game;
class MainWindow;

// The window of a list editor: the search box `txtSearch` over the list
// `lstDatabase`, "Jump to Last" and the Insert, Delete, Save and Discard
// buttons on the left, the kind's fields on the right. The record behaviour
// is the session's; each editor adds its fields and binds them.
class ListEditor : public QWidget, public ListView {
    Q_OBJECT
  public:
    ~ListEditor() override;

    ListSession& session() { return m_session; }
    // Shows the record of that number (GotoItem and its like).
    void gotoNumber(std::int32_t number);

    // The jump of other editors: opens the editor `formName` when it is not
    // open, shows the record of that number and gives the window the focus.
    // Null when that editor cannot be opened.
    static ListEditor* jumpTo(MainWindow& main, const QString& formName, std::int32_t number);

    void setEntries(const std::vector<ListEntry>& entries) override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    bool jumpToLast() const override;
    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;

  protected:
    ListEditor(Game& game, MainWindow& main, const ListKind& kind, QWidget* parent = nullptr);

    Game& game() { return m_game; }
    MainWindow& mainWindow() { return m_main; }
    BindingTable& bindings() { return m_bindings; }

    // Puts the kind's fields beside the list; the window keeps the size the
    // layout asks for.
    void setFields(QWidget* fields);
    // Fills the list and shows its first (or last) record: run once the
    // fields are built and bound.
    void load();
    // What the display routine shows beyond the bound fields.
    virtual void showExtras(const WorkingRecord& record);

    // Controls named as the fields they show.
    QLineEdit* textBox(const QString& name, int typingLimit, int shownChars);
    QComboBox* choiceList(const QString& name, const QStringList& entries);
    QCheckBox* checkBox(const QString& name, const QString& caption);
    QLabel* label(const QString& text);
    QPushButton* smallButton(const QString& name);

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void searchKeyReleased(const QKeyEvent& key);

    Game& m_game;
    MainWindow& m_main;
    ListSession m_session;
    BindingTable m_bindings;
    QLineEdit* m_search;
    QListWidget* m_list;
    QCheckBox* m_jumpLast;
    std::vector<QString> m_searchNames;
    QString m_prefix;
    // The box's text when the last search ended: a key that leaves it as it
    // is (Tab, Shift) does not search.
    QString m_searchedText;
    bool m_settingSelection = false;
};

} // namespace gvt
