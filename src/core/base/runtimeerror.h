#pragma once

#include <stdexcept>
#include <string>

namespace gvt {

// An unexpected error inside a guarded routine, carrying its error number
// (6 overflow, 13 type mismatch, ...). The routine's guard reports it through
// the Prompter and the routine ends; nothing ends the program.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(int number);
    int number() const noexcept { return m_number; }

  private:
    int m_number;
};

namespace rterr {
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int Subscript = 9;
constexpr int TypeMismatch = 13;
constexpr int FileLocked = 70;
constexpr int InvalidProperty = 380;
constexpr int NoCurrentRow = 3021;
constexpr int ReadOnlyDatabase = 3051;
} // namespace rterr

// The text shown for a run-time error number.
std::string runtimeErrorText(int number);

} // namespace gvt
