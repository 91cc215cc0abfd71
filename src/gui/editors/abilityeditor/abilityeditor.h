#pragma once

#include "core/abilities/abilityeditsession.h"

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTabWidget;

namespace gvt {

class Game;
class LimitedTextEdit;

// frmAbilityEdit: the rows of the ability database, ten at a time with their
// colours on the "View" tab, one at a time for changing on the "Edit" tab.
// The game never reads these rows; they only name the numbers in the editors.
class AbilityEditor : public QWidget {
    Q_OBJECT
  public:
    explicit AbilityEditor(Game& game, QWidget* parent = nullptr);

    AbilityEditSession& session() { return m_session; }
    // As small as its contents allow; the size does not change.
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* viewTab();
    QWidget* editTab();
    void fillList();
    void clickLabel(int k);
    void showEdit();
    void previewColour();
    void refreshView();
    AbilityEdit edit() const;
    void showWarning();

    Game& m_game;
    AbilityEditSession m_session;
    QTabWidget* m_tabs;
    std::array<QLabel*, 10> m_labels{};
    QScrollBar* m_scroll = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    std::array<QLineEdit*, 3> m_colour{};
    LimitedTextEdit* m_des = nullptr;
    // The texts as last shown, to tell what the user changed.
    QString m_shownNumber, m_shownName, m_shownDes;
};

} // namespace gvt
