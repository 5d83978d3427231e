#pragma once
// What nearly every test file reads, parsed once per build instead of once per file: gtest alone
// costs each file about three seconds. Only outside headers: a project header here would rebuild
// every test when it changes. gmock stays out: two files read it, and it makes every load slower.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tl/expected.hpp>
#include <variant>
#include <vector>
