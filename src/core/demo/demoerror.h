#pragma once

#include <stdexcept>
#include <string>

namespace gvt {

// A failure while writing the demo world; writeDemoWorld turns it into its
// error message.
class DemoError : public std::runtime_error {
  public:
    explicit DemoError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace gvt
