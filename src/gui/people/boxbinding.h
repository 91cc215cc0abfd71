#pragma once

#include "gui/editors/form/controlbinding.h"

#include <functional>
#include <string>
#include <string_view>

class QLineEdit;

namespace gvt {

// A text box whose field is shown and stored by functions of the editor's
// own: a value computed from several fields, or stored by rules of its kind.
class BoxBinding : public ControlBinding {
  public:
    // Stored bytes to show, from the record.
    using Show = std::function<std::string(const WorkingRecord&)>;
    // The typed bytes into the record; throws RuntimeError when they do not fit.
    using Store = std::function<void(WorkingRecord&, std::string_view typed, Prompter&)>;

    BoxBinding(QLineEdit* box, Show show, Store store)
        : m_box(box), m_show(std::move(show)), m_store(std::move(store))
    {
    }
    void show(const WorkingRecord& record) override;
    void store(WorkingRecord& record, Prompter& prompter) override;

  private:
    QLineEdit* m_box;
    Show m_show;
    Store m_store;
};

} // namespace gvt
