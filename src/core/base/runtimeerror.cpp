/*
 * Builds run-time errors from a number and an optional detail, and words them for people. The
 * wording depends on the number alone, and the detail is added only when the full message is made.
 */
#include "core/base/runtimeerror.h"

#include <cstring>

namespace gvt {

RuntimeError::RuntimeError(int number, std::string detail)
    : std::runtime_error(runtimeErrorText(number)), m_number(number), m_detail(std::move(detail))
{
}

RuntimeError RuntimeError::within(const std::string& where) const
{
    // A new error is returned and this one stays as it was. Outer places go in front, so a detail
    // "row 2" within "table" becomes "table, row 2".
    return RuntimeError(m_number, m_detail.empty() ? where : where + ", " + m_detail);
}

std::string runtimeErrorMessage(const RuntimeError& error)
{
    const std::string text = runtimeErrorText(error.number());
    return error.detail().empty() ? text : text + "\r\n\r\n" + error.detail();
}

std::string systemReason(int error)
{
    char buf[256];
    // The GNU form returns the text, which may or may not be in buf.
    return ::strerror_r(error, buf, sizeof buf);
}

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
        // Numbers without their own wording still show, so 5 gives "Error: 5".
        return "Error: " + std::to_string(number);
    }
}

} // namespace gvt
