#pragma once
// Most library files spend more time parsing these than compiling their own code; every library
// but the app (which has a header of its own) reads them precompiled once. Only standard headers
// and the two libraries nearly every file uses: nothing here may define macros that change what
// another file means, and a file still includes what it uses, for builds without the header.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>
