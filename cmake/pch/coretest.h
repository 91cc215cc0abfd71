// Precompiled for the core and command line tests.
#include "core.h"

#include <gtest/gtest.h>
