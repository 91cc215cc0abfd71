#pragma once

#include <QObject>

#include <cstdint>

class QEvent;
class QKeyEvent;
class QColor;
class QLineEdit;
class QWidget;

namespace gvt {

class AbilityDatabase;
struct AbilityRow;

// One ability of a record: the number box `txtAbilityA(i)`, the coloured name
// box `lblName(i)` and the value box `txtAbilityB(i)`.
//
// The name box shows the ability the number names, in its colour, with its
// description as tool tip. The number can be typed, stepped with "+" (or
// "=") and "-", or chosen by typing a name into the name box; the choice is
// taken when the user presses Enter or leaves the name box. The database's
// current row is shared with every other slot and the Ability editor; each
// step sets it before it reads.
class AbilitySlot : public QObject {
    Q_OBJECT
  public:
    // `abilities` may be null or closed: the name box then says so, and the
    // number and value still work.
    AbilitySlot(AbilityDatabase* abilities, int index, QWidget* parent);

    QLineEdit* numberBox() const { return m_number; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* valueBox() const { return m_value; }

    // The display routine's number: shown as stored (a negative number keeps
    // its sign, so it is saved unchanged) and looked up.
    void setNumber(std::int64_t number);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool databaseOpen() const;
    // The change step of a number the user edited.
    void numberEdited();
    void step(int delta);
    // Shows the ability the number box names.
    void lookUp();
    const AbilityRow* findSlotAbility();
    void showAbility(const AbilityRow& row);
    void showMark(const QString& text, const QString& tip, bool italic);
    // The name box's colour, bold, and italic or upright.
    void setLook(const QColor& colour, bool italic);
    // The name box's tooltip, set only when it changes.
    void setTip(const QString& tip);
    void nameKeyReleased(const QKeyEvent& key);
    void takeCurrentRow();

    AbilityDatabase* m_abilities;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_value;
};

} // namespace gvt
