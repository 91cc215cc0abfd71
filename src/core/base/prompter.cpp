/*
 * Supplies the Yes/No fallback for prompters without a Cancel button and shows run-time errors as
 * plain messages.
 */
#include "core/base/prompter.h"

#include "core/base/runtimeerror.h"

namespace gvt {

Answer3 Prompter::askYesNoCancel(const std::string& text, const std::string& title,
                                 DefaultButton defaultButton)
{
    // This fallback never gives Cancel: a false answer becomes No.
    return askYesNo(text, title, defaultButton) ? Answer3::Yes : Answer3::No;
}

void reportRuntimeError(Prompter& prompter, int number)
{
    prompter.message(runtimeErrorText(number));
}

void reportRuntimeError(Prompter& prompter, const RuntimeError& error)
{
    prompter.message(runtimeErrorMessage(error));
}

} // namespace gvt
