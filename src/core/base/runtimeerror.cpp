#include "core/base/runtimeerror.h"

namespace gvt {

RuntimeError::RuntimeError(int number) : std::runtime_error(runtimeErrorText(number)), m_number(number) {}

std::string runtimeErrorText(int number)
{
    switch (number) {
    case rterr::Overflow:
        return "Error 6, Overflow -- One of your values is too large";
    case rterr::OutOfMemory:
        return "Error 7: Out of memory";
    case rterr::Subscript:
        return "Error 9: Subscript out of range";
    case rterr::TypeMismatch:
        return "Error 13, Type mismatch -- One of your values was probably not entered";
    case rterr::FileLocked:
        return "Error 70, File is locked by another process!";
    case rterr::InvalidProperty:
        return "Error 380: Invalid property value";
    case rterr::NoCurrentRow:
        return "Error 3021, One of the selected databases contains 0 records";
    case rterr::ReadOnlyDatabase:
        return "Error 3051, Database is marked read-only or a user has it opened in exclusive mode.";
    default:
        return "Error: " + std::to_string(number);
    }
}

} // namespace gvt
