#pragma once

#include "core/game/changenotifier.h"
#include "core/references/referencecheck.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace gvt {

class Game;
class WindowHost;
class WindowRegistry;

// Every reference of the open game that points at nothing, and the exits and
// rooms worth a look, in a table that can be sorted and filtered. Opening a
// line opens its record in its editor at the field; the list follows every
// write, so a fixed record's line goes away.
class CheckReferencesWindow : public QWidget {
  public:
    CheckReferencesWindow(Game& game, WindowHost& main);

    // Checks the game again and shows what it found.
    void refresh();
    // The lines shown (filter and order applied), as text.
    QString shownText() const;
    // Where Save writes; a test answers instead of the file dialog.
    void setSaveFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

  private:
    void fill();
    void applyFilter();
    void openLine(const QModelIndex& index);
    void copy();
    void save();
    ReferenceCheckOptions options() const;

    Game& m_game;
    WindowHost& m_main;
    std::vector<ReferenceProblem> m_problems;
    QLineEdit* m_filter;
    QComboBox* m_severity;
    QCheckBox* m_oneWay;
    QCheckBox* m_unreachable;
    QLabel* m_summary;
    QTableView* m_table;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTimer* m_again;
    std::function<QString()> m_chooseFile;
    ChangeNotifier::Subscription m_changes;
};

void registerCheckReferencesWindow(WindowRegistry& window);

} // namespace gvt
