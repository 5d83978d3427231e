#pragma once
// Fails the running test when a captured log line shows one of the given secrets.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/log_capture.h"

namespace corvanta::strava::testing {

inline void expect_no_secrets_logged(const test::LogCapture& logs, std::initializer_list<std::string_view> secrets) {
    for (const auto& e : logs.events()) {
        std::string line = e.message;
        for (const auto& [k, v] : e.fields) line += " " + k + "=" + v;
        for (std::string_view secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace corvanta::strava::testing
