#pragma once

#include "core/game/changenotifier.h"
#include "gui/editors/form/controlbinding.h"
#include "gui/editors/form/formfield.h"

class QLineEdit;
class QPushButton;

namespace gvt {

class Navigator;

// A reference field: the number box bound to its field, the name of the
// record it numbers looked up beside it, and a jump button that opens that
// record's editor. The jump is disabled while no such editor exists.
class RefBinding : public ControlBinding {
  public:
    RefBinding(Game& game, const FormField& field, int fieldIndex, QLineEdit* number, QLineEdit* name,
               QPushButton* jump, Navigator* navigator);

    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;
    std::vector<int> savedFields() const override { return m_stored ? std::vector<int>{m_field} : std::vector<int>{}; }
    // Looks the shown number up again (the record it names may have changed).
    void refresh();
    FileId target() const { return m_target; }
    // The number shown, or nothing when the box holds no whole number.
    bool shownNumber(std::int32_t& number) const;

  private:
    // The shown number, or a value no key holds when the box holds none.
    std::int64_t shownWhole() const;
    void lookUp(std::int32_t number);
    void jump();

    Game& m_game;
    FileId m_target;
    FormField::Lookup m_lookup;
    int m_field;
    ShownAs m_as;
    bool m_stored;
    bool m_jump16;
    QLineEdit* m_number;
    QString m_shown;
    QLineEdit* m_name;
    Navigator* m_navigator;
    // A write to the record the number names looks its name up again.
    ChangeNotifier::Subscription m_changes;
};

} // namespace gvt
