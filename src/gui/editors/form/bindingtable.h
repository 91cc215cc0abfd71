#pragma once

#include "core/records/shownas.h"
#include "gui/editors/form/controlbinding.h"

#include <memory>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace gvt {

class Prompter;
class RecordLayout;

// An editor's controls bound to the fields of its kind, in the order the save
// routine copies them (which decides which bad value is reported first).
class BindingTable {
  public:
    explicit BindingTable(const RecordLayout& layout) : m_layout(layout) {}

    void line(QLineEdit* box, std::string_view field, ShownAs as);
    void choice(QComboBox* list, std::string_view field);
    void check(QCheckBox* box, std::string_view field);
    void add(std::unique_ptr<ControlBinding> binding);
    int fieldIndex(std::string_view field) const;
    const RecordLayout& layout() const { return m_layout; }

    void show(const WorkingRecord& record);
    // The save: every control changed since shown into the record. What the
    // stores found to tell (a date that does not parse, a number that does
    // not fit) is shown through the prompter once they are done, or before a
    // run-time error leaves.
    void store(WorkingRecord& record, Prompter& prompter);
    // Every control as it shows, changed or not.
    void storeShown(WorkingRecord& record, Prompter& prompter);
    // The stored bytes of every field the controls save, from one record to
    // another of the kind.
    void copySavedFields(const WorkingRecord& from, WorkingRecord& to) const;

  private:
    const RecordLayout& m_layout;
    std::vector<std::unique_ptr<ControlBinding>> m_bindings;
};

} // namespace gvt
