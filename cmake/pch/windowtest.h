// Precompiled for the window tests: the window library's headers and QtTest.
#include "gui.h"

#include <QtTest>
