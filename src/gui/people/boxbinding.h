#pragma once

#include "gui/editors/form/controlbinding.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

class QLineEdit;

namespace gvt {

// A text box whose field is shown and stored by functions of the editor's
// own: a value computed from several fields, or stored by rules of its kind.
class BoxBinding : public ControlBinding {
  public:
    // Stored bytes to show, from the record.
    using Show = std::function<std::string(const WorkingRecord&)>;
    // The typed bytes into the record; throws RuntimeError when they do not fit.
    using Store = std::function<void(WorkingRecord&, std::string_view typed, Outcome&)>;

    // `alsoReads`: other boxes the store reads, bound before this one; a
    // change to any of them stores this field too. With none changed the
    // store is not called and the field keeps its stored bytes.
    BoxBinding(QLineEdit* box, Show show, Store store, std::vector<QLineEdit*> alsoReads = {});
    void show(const WorkingRecord& record) override;
    bool changed() const override;
    void storeShown(WorkingRecord& record, Outcome& outcome) override;

  private:
    QLineEdit* m_box;
    Show m_show;
    Store m_store;
    std::vector<QLineEdit*> m_reads; // m_box first
    std::vector<QString> m_shown;    // what each showed when the record was shown
};

} // namespace gvt
