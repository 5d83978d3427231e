#pragma once
// The folders every test program starts in (private_home_main.cpp): HOME and the XDG folders of
// the user who runs the suite are never read or written by a test.
#include <filesystem>

namespace corvanta::testing {

// This process's home: HOME, with the XDG config, data, state and runtime folders inside it.
const std::filesystem::path& private_home();

}  // namespace corvanta::testing
