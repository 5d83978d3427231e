#include "platform/folders.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace corvanta::platform;

TEST(Folders, XdgVariablesWinAndRelativeOnesAreIgnored) {
    ::setenv("HOME", "/home/rider", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(roaming_data_dir(), "/data");
    EXPECT_EQ(local_data_dir(), "/home/rider/.local/state");
    EXPECT_EQ(config_dir(), "/home/rider/.config");
}
