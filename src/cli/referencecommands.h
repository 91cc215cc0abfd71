#pragma once

#include "cli/cliprompter.h"
#include "cli/options.h"

namespace gvt::cli {

// check --references [--kinds LIST] [--json]
int referenceCheck(const Options& opts, CliPrompter& prompter);

} // namespace gvt::cli
