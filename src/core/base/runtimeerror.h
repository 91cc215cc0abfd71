#pragma once

#include <stdexcept>
#include <string>

namespace gvt {

// An unexpected error inside a guarded routine, carrying its error number
// (6 overflow, 13 type mismatch, ...). The routine's guard reports it through
// the Prompter and the routine ends; nothing ends the program.
//
// The detail says where it happened and why, in words: the file, the record
// and the column or field, and the system's own reason ("No space left on
// device"). It is shown under the number's text.
class RuntimeError : public std::runtime_error {
  public:
    explicit RuntimeError(int number, std::string detail = {});
    int number() const noexcept { return m_number; }
    const std::string& detail() const noexcept { return m_detail; }
    // The same error with `where` put in front of its detail ("GVT-Items.txt, Item #3").
    RuntimeError within(const std::string& where) const;

  private:
    int m_number;
    std::string m_detail;
};

namespace rterr {
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int Subscript = 9;
constexpr int TypeMismatch = 13;
constexpr int FileLocked = 70;
constexpr int DeviceIo = 57;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidProperty = 380;
constexpr int NoCurrentRow = 3021;
constexpr int ReadOnlyDatabase = 3051;
} // namespace rterr

// The text shown for a run-time error number.
std::string runtimeErrorText(int number);
// The whole text of an error: the number's text and, below it, the detail.
std::string runtimeErrorMessage(const RuntimeError& error);
// The reason of the last failed system call (errno) in words.
std::string systemReason(int error);

} // namespace gvt
