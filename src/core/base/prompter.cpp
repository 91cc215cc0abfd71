#include "core/base/prompter.h"

#include "core/base/runtimeerror.h"

namespace gvt {

void reportRuntimeError(Prompter& prompter, int number)
{
    prompter.message(runtimeErrorText(number));
}

void reportRuntimeError(Prompter& prompter, const RuntimeError& error)
{
    reportRuntimeError(prompter, error.number());
}

} // namespace gvt
