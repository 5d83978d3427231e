// The syntax check of binding expressions: accepted texts and each error with its byte offset.
#include "kelvo/overlay_dsl/expression.h"

#include <gtest/gtest.h>

namespace kelvo::overlay_dsl {
namespace {

std::string check(std::string_view text) {
    auto e = check_expression(text);
    return e ? std::to_string(e->position) + " " + e->message + ". " + e->hint : "ok";
}

TEST(Expressions, AcceptedTexts) {
    for (const char* text : {"1 + 2 * 3", "(1 + 2) * 3", "-a * b", "!a == b", "a ? b : c ? d : e", "a || b ? c : d",
                             "a == b == c", "f()", "max(a, b + 1, c ? 1 : 2)", "telemetry.speed_ratio * 2", "true && !false",
                             "--x", "!-x", "5. + .5 + 1e3 + 2.5E-2", "a\t<=\nb\r", "params.gain_2 != 0"}) {
        EXPECT_EQ(check(text), "ok") << text;
    }
}

TEST(Expressions, ErrorsWithTheirOffsets) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"(1 + 2", "6 expected ')' after expression. complete the expression syntax"},
        {"1 2", "2 unexpected token after expression. remove the extra token or add an operator"},
        {"a = 1", "2 assignment is not supported. use == for comparison or remove the assignment"},
        {"a => b", "2 assignment is not supported. use == for comparison or remove the assignment"},
        {"1e999", "0 number literal is not finite. use a smaller finite number"},
        {"1 + ", "4 expected expression. add a number, variable, function call, or parenthesized expression"},
        {"", "0 expected expression. add a number, variable, function call, or parenthesized expression"},
        {"f(a,)", "4 expected expression. add a number, variable, function call, or parenthesized expression"},
        {"f(a b)", "4 expected ')' after function arguments. complete the expression syntax"},
        {"a ? b", "5 expected ':' in conditional expression. complete the expression syntax"},
        {"a & b", "2 single '&' is not supported. use && for logical and"},
        {"a | b", "2 single '|' is not supported. use || for logical or"},
        {"1e", "0 invalid numeric exponent. add exponent digits after e"},
        {"x + 2.5e+", "4 invalid numeric exponent. add exponent digits after e"},
        {".e", "0 invalid numeric exponent. add exponent digits after e"},
        {".", "0 invalid number literal. add digits before or after the decimal point"},
        {".e5", "0 invalid number literal. add digits before or after the decimal point"},
        {"a\x0c", "1 unsupported character '\x0c'. use numbers, variables, operators, parentheses, or supported functions"},
        {"a\xC3\xA9",
         "1 unsupported character '\xC3\xA9'. use numbers, variables, operators, parentheses, or supported functions"},
        {"\xC3\xA9 + \xC3\xA9",
         "0 unsupported character '\xC3\xA9'. use numbers, variables, operators, parentheses, or supported functions"},
        // Two numbers, or a number and a name, side by side.
        {"1.2.3", "3 unexpected token after expression. remove the extra token or add an operator"},
        {"2x", "1 unexpected token after expression. remove the extra token or add an operator"},
        {"true(1)", "4 unexpected token after expression. remove the extra token or add an operator"},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.text), c.expected) << c.text;
}

TEST(Expressions, DeepNestingIsAnErrorNotACrash) {
    const std::string ok = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(check(ok), "ok");
    for (const std::string& deep :
         {std::string(100'000, '('), std::string(100'000, '-') + "1", std::string(100'000, '!') + "x"}) {
        auto e = check_expression(deep);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message, "expression is nested too deeply");
        EXPECT_EQ(e->hint, "reduce nesting of parentheses and prefix operators");
    }
}

}  // namespace
}  // namespace kelvo::overlay_dsl
