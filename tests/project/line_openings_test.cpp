#include "project/line_openings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvanta::project {
namespace {

// Every '{' and ']' that opens a line is found with its indentation, wherever it stands in the
// words the pass reads at a time, and nothing else is.
TEST(LineOpenings, FindsTheBracketsThatOpenLines) {
    std::uint64_t seed = 99;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 33;
    };
    constexpr std::string_view kAlphabet = "    \n{]a\"\r\t[}";
    for (int round = 0; round < 50; ++round) {
        std::string text;
        const std::size_t size = next() % 600;
        for (std::size_t i = 0; i < size; ++i) text += kAlphabet[next() % kAlphabet.size()];
        const std::size_t from = text.empty() ? 0 : next() % text.size();
        std::vector<std::string> expected;
        for (std::size_t at = from; at < text.size(); ++at) {
            if (text[at] != '{' && text[at] != ']') continue;
            std::size_t i = at;
            while (i > 0 && text[i - 1] == ' ') --i;
            if (i > 0 && text[i - 1] == '\n') expected.push_back(std::to_string(at) + text[at] + std::to_string(at - i));
        }
        const LineOpenings lines = LineOpenings::find(text, from);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < lines.size(); ++i)
            found.push_back(std::to_string(lines[i].at) + lines[i].bracket + std::to_string(lines[i].indent));
        EXPECT_EQ(found, expected) << text;
        for (std::size_t at = 0; at < text.size(); at += 37) {
            const std::size_t k = lines.first_at(at);
            EXPECT_TRUE(k == lines.size() || lines[k].at >= at);
            EXPECT_TRUE(k == 0 || lines[k - 1].at < at);
        }
    }
}

// Readers on this thread see the openings of their own text only, while they are given.
TEST(LineOpenings, AreSharedWithTheReadersOfTheirTextWhileGiven) {
    const std::string text = "[\n  {}\n]";
    const std::string other = text;
    EXPECT_EQ(shared_line_openings(text), nullptr);
    {
        const LineOpenings lines = LineOpenings::find(text, 0);
        const SharedLineOpenings shared(lines);
        EXPECT_EQ(shared_line_openings(text), &lines);
        EXPECT_EQ(shared_line_openings(other), nullptr);
        EXPECT_EQ(shared_line_openings(std::string_view(text).substr(1)), nullptr);
    }
    EXPECT_EQ(shared_line_openings(text), nullptr);
}

}  // namespace
}  // namespace corvanta::project
