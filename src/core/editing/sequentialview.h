#pragma once

#include <string>
#include <string_view>

namespace gvt {

// What a sequential editor's window offers its record logic: the controls
// by name, holding stored bytes (the window converts them through the code
// page at its own boundary). The controls hold the only copy of the user's
// edits.
class SequentialView {
  public:
    virtual ~SequentialView() = default;

    // The bytes the named control holds; empty for a control the window lacks.
    virtual std::string controlText(std::string_view control) const = 0;
    // Shows the bytes whole in the named control, whatever its typing limit.
    virtual void setControlText(std::string_view control, std::string_view bytes) = 0;
};

} // namespace gvt
