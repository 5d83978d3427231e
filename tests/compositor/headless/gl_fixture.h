#pragma once
// A headless GL context for the compute-pass tests; needs no display.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "common/headless_gl_test.h"
#include "gpu/context.h"

namespace corvanta::compositor::headless::testing {

class GlTest : public corvanta::testing::HeadlessGlTest {
protected:
};

}  // namespace corvanta::compositor::headless::testing
