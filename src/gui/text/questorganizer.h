#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace gvt {

class Game;
class WindowHost;

// "Quest Organizer": the sysop's quest notes ("GVT-Quests.txt" beside the
// settings) as a tree of quests, groups, textblock entries and comments,
// with the selected entry's numbers and jumps to its textblock.
class QuestOrganizer : public QWidget {
    Q_OBJECT
  public:
    QuestOrganizer(Game& game, WindowHost& main, QWidget* parent = nullptr);

    std::string questFile() const { return m_path; }

  protected:
    bool event(QEvent* event) override;

  private:
    void fill();
    void select(QTreeWidgetItem* item);
    void editBlock(const QString& block, const QString& part);

    Game& m_game;
    WindowHost& m_main;
    std::string m_path;
    QTreeWidget* m_tree;
    QLabel* m_number;
    QLabel* m_part;
    QLabel* m_link;
    QPlainTextEdit* m_description;
};

} // namespace gvt
