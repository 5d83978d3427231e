#pragma once
// The app's state and messages with gtest, for the app's test programs: the app's own header
// leaves gtest out, and each test file would parse it again.
#include <gtest/gtest.h>

#include "app/precompiled.h"
