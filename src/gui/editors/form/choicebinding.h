#pragma once

#include "core/game/changenotifier.h"
#include "gui/editors/form/controlbinding.h"
#include "gui/editors/form/formfield.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace gvt {

// The entry a list shows for a stored value that none of its entries names:
// "7 (not in the list)".
QString notInListText(std::int64_t value);

// A drop-down list whose entry position is the stored value. A stored value
// that no entry matches is shown, selected, as an extra entry naming it
// (notInListText). Picking a listed entry stores that entry's value at once;
// leaving the list as shown stores nothing.
//
// `rewrite` gives the value shown for a stored one, `merge` the value stored
// for a picked entry (default: the entry's position). A list whose text can
// be typed takes a typed entry's name; other typed text keeps the stored value.
class ChoiceBinding : public ControlBinding {
  public:
    // The list must hold its entries already.
    ChoiceBinding(QComboBox* list, int field, FormField::Rewrite rewrite = {}, FormField::Merge merge = {});
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;
    std::vector<int> savedFields() const override { return {m_field}; }

    // Fills the list again from `entries` after every write to `file` (a
    // list of the class or race names follows a rename, an insert, a
    // delete). What is shown and what was picked stay as they were.
    void follow(Game& game, FileId file, FormField::Choices entries);
    // The list's entries replaced, the shown value and the pick kept.
    void setEntries(const QStringList& entries);

  private:
    // The stored value's entry, or one of its own after the list's entries
    // when none names it.
    void placeShown();

    QComboBox* m_list;
    int m_field;
    int m_entries;
    FormField::Rewrite m_rewrite;
    FormField::Merge m_merge;
    std::int32_t m_stored = 0;
    int m_shownIndex = -1;
    QString m_shownText;
    FormField::Choices m_entriesOf;
    ChangeNotifier::Subscription m_follow;
    bool m_refillQueued = false;
};

} // namespace gvt
