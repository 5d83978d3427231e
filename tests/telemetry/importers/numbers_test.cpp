/*
 * Checks numbers::parse_float against std::from_chars on a list of hand-picked texts followed by
 * 20,000 generated ones. Each text goes through both readers, and the two doubles are compared by
 * bit pattern, so a result one unit off in the last place fails. The generator's seed is fixed, so
 * a failing text turns up again on the next run.
 */
#include "telemetry/importers/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace corvanta::telemetry {
namespace {

// from_chars takes no leading plus, so the sign is stepped over and a minus applied afterwards.
// Negating the result also turns "-0" into negative zero.
double reference(const std::string& s) {
    double v = 0.0;
    const char* begin = s.data() + (s[0] == '-' || s[0] == '+' ? 1 : 0);
    std::from_chars(begin, s.data() + s.size(), v, std::chars_format::general);
    return s[0] == '-' ? -v : v;
}

// Comparing with == would let 0.0 pass for -0.0; the bit patterns tell them apart.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// Short decimals are read without the general conversion: the double must be the very same one,
// at the edges of that shortcut (53-bit integers, 19 digits, powers of ten up to 22) and past them.
TEST(FloatText, ShortAndLongDecimalsReadAsTheCorrectlyRoundedDouble) {
    std::vector<std::string> cases = {"0",
                                      "-0",
                                      "-0.0",
                                      "+1.5",
                                      "45.000050",
                                      "7.123456789",
                                      "0.1",
                                      "0.3",
                                      "1e22",
                                      "1e23",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "9007199254740992.5",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.0000000000000000000001",
                                      "1e-22",
                                      "1e-23",
                                      "123456.789e-20",
                                      "2.2250738585072014e-308",
                                      "4.9e-324",
                                      "1.7976931348623157e308",
                                      "500.25",
                                      ".5",
                                      "5.",
                                      "-12",
                                      "3.14159265358979323846",
                                      "0.000001",
                                      "1E5",
                                      "1e+02"};
    std::mt19937_64 rng(81);
    for (int k = 0; k < 20000; ++k) {
        // A point equal to digits is never reached by the loop and leaves an integer; 0 puts the
        // point first, as in ".123".
        const int digits = 1 + static_cast<int>(rng() % 19), point = static_cast<int>(rng() % (digits + 1));
        std::string s = rng() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point) s += '.';
            s += static_cast<char>('0' + rng() % 10);
        }
        // Exponents run from -25 to 24, so they fall on both sides of the powers 22 and -22. The
        // cast comes before the subtraction because the unsigned remainder would wrap below zero.
        if (rng() % 4 == 0) s += "e" + std::to_string(static_cast<int>(rng() % 50) - 25);
        cases.push_back(s);
    }
    for (const std::string& s : cases) {
        const auto v = numbers::parse_float(s);
        // Stops here on a refused text, since the next line dereferences the result.
        ASSERT_TRUE(v.has_value()) << s;
        EXPECT_EQ(bits(*v), bits(reference(s))) << s;
    }
}

}  // namespace
}  // namespace corvanta::telemetry
