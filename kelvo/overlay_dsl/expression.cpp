/*
 * Checks the syntax of a binding expression in two passes: tokenize turns the whole text into
 * tokens, then a recursive-descent Parser walks them without building a tree. Both passes report
 * failure as an optional ExprError, where an empty optional means success, and an error is
 * returned straight up to the caller. The Parser's methods share one index and one depth counter,
 * and rely on the End token that tokenize appends last. Names and argument counts are not checked,
 * so an unknown variable or function passes.
 */
#include "kelvo/overlay_dsl/expression.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace {

enum class Tok : std::uint8_t {
    Number,
    Ident,
    Plus,
    Minus,
    Star,
    Slash,
    LParen,
    RParen,
    Comma,
    Question,
    Colon,
    Not,
    Gt,
    Ge,
    Lt,
    Le,
    Eq,
    Ne,
    And,
    Or,
    End
};

// The token owns no characters: text is a view into the source, which must outlive the token list.
// Numbers keep no value, since the parser only needs to know that one stands there.
struct Token {
    Tok kind;
    std::size_t pos;
    std::string_view text;  // identifiers only
};

constexpr const char* kSyntaxHint = "complete the expression syntax";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// On success out ends with End. On an error it holds just the tokens before the fault and must not
// reach the Parser, which needs End to stop.
std::optional<ExprError> tokenize(std::string_view s, std::vector<Token>& out) {
    std::size_t i = 0;
    auto err = [](std::string m, std::string h, std::size_t p) { return ExprError{std::move(m), std::move(h), p}; };
    while (i < s.size()) {
        const char c = s[i];
        const std::size_t start = i;
        const bool next_eq = i + 1 < s.size() && s[i + 1] == '=';
        // A token of `length` characters from here.
        auto put = [&](Tok kind, std::size_t length) {
            out.push_back({kind, start, {}});
            i += length;
        };
        switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r': ++i; continue;
            case '+': put(Tok::Plus, 1); continue;
            case '-': put(Tok::Minus, 1); continue;
            case '*': put(Tok::Star, 1); continue;
            case '/': put(Tok::Slash, 1); continue;
            case '(': put(Tok::LParen, 1); continue;
            case ')': put(Tok::RParen, 1); continue;
            case ',': put(Tok::Comma, 1); continue;
            case '?': put(Tok::Question, 1); continue;
            case ':': put(Tok::Colon, 1); continue;
            case '!': put(next_eq ? Tok::Ne : Tok::Not, next_eq ? 2 : 1); continue;
            case '<': put(next_eq ? Tok::Le : Tok::Lt, next_eq ? 2 : 1); continue;
            case '>': put(next_eq ? Tok::Ge : Tok::Gt, next_eq ? 2 : 1); continue;
            // The two characters of == are consumed together, so a lone = is an error: 'a===b'
            // gives Eq at offset 1, then fails at offset 3.
            case '=':
                if (!next_eq) return err("assignment is not supported", "use == for comparison or remove the assignment", start);
                put(Tok::Eq, 2);
                continue;
            case '&':
                if (i + 1 >= s.size() || s[i + 1] != '&')
                    return err("single '&' is not supported", "use && for logical and", start);
                put(Tok::And, 2);
                continue;
            case '|':
                if (i + 1 >= s.size() || s[i + 1] != '|')
                    return err("single '|' is not supported", "use || for logical or", start);
                put(Tok::Or, 2);
                continue;
            default: break;
        }
        // digits counts both sides of the point, so '5.' and '.5' pass while '.' alone fails. A
        // second point ends the literal: '1.2.3' becomes the numbers 1.2 and .3, which the parser
        // then rejects.
        if (is_digit(c) || c == '.') {
            std::size_t digits = 0;
            while (i < s.size() && is_digit(s[i])) ++i, ++digits;
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && is_digit(s[i])) ++i, ++digits;
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                ++i;
                if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
                std::size_t exp = 0;
                while (i < s.size() && is_digit(s[i])) ++i, ++exp;
                if (exp == 0) return err("invalid numeric exponent", "add exponent digits after e", start);
            }
            if (digits == 0) {
                return err("invalid number literal", "add digits before or after the decimal point", start);
            }
            const std::string text(s.substr(start, i - start));
            // The value is computed just to test its range and is then dropped: 1e999 overflows to
            // infinity and is rejected.
            const double v = std::strtod(text.c_str(), nullptr);
            if (!std::isfinite(v)) return err("number literal is not finite", "use a smaller finite number", start);
            out.push_back({Tok::Number, start, {}});
            continue;
        }
        // Dots belong to a name after its first character, so 'layer.x1' is one Ident; a minus
        // does not, so 'a-b' is a subtraction.
        if (is_alpha(c)) {
            while (i < s.size() && (is_alpha(s[i]) || is_digit(s[i]) || s[i] == '.')) ++i;
            out.push_back({Tok::Ident, start, s.substr(start, i - start)});
            continue;
        }
        const std::size_t len = corvanta::utf8_sequence_length(s, i);
        const std::string shown = len == 0 ? std::string("\xEF\xBF\xBD") : std::string(s.substr(i, len));
        return err("unsupported character '" + shown + "'",
                   "use numbers, variables, operators, parentheses, or supported functions", start);
    }
    out.push_back({Tok::End, s.size(), {}});
    return std::nullopt;
}

// Descends from conditional through binary and unary to primary. The index never passes End,
// because each advance follows a check for another kind, so peek needs no bounds test. The token
// vector is held by reference and must outlive the parser.
class Parser {
public:
    explicit Parser(const std::vector<Token>& t) : t_(t) {}

    std::optional<ExprError> whole() {
        if (auto e = conditional()) return e;
        if (peek().kind != Tok::End) {
            return ExprError{"unexpected token after expression", "remove the extra token or add an operator", peek().pos};
        }
        return std::nullopt;
    }

private:
    const Token& peek() const { return t_[i_]; }
    bool take(Tok k) {
        if (t_[i_].kind != k) return false;
        ++i_;
        return true;
    }
    // Each nested conditional or prefix operator goes one level deeper; the limit keeps the
    // recursion far from the end of the stack.
    std::optional<ExprError> enter() {
        if (++depth_ > kMaxExpressionDepth) {
            return ExprError{"expression is nested too deeply", "reduce nesting of parentheses and prefix operators", peek().pos};
        }
        return std::nullopt;
    }

    // Both branches recurse, so ?: groups to the right and a chain goes deeper with each link: a ?
    // b : c ? d : e reaches depth 2 for c and 3 for d and e. The level is given back on success
    // alone, which is enough since an error ends the parse.
    std::optional<ExprError> conditional() {
        if (auto e = enter()) return e;
        if (auto e = binary(0)) return e;
        if (take(Tok::Question)) {
            if (auto e = conditional()) return e;
            if (!take(Tok::Colon)) return ExprError{"expected ':' in conditional expression", kSyntaxHint, peek().pos};
            if (auto e = conditional()) return e;
        }
        --depth_;
        return std::nullopt;
    }

    // Levels from loosest: ||, &&, equality, comparison, additive, multiplicative.
    static bool at_level(Tok k, int level) {
        switch (level) {
            case 0: return k == Tok::Or;
            case 1: return k == Tok::And;
            case 2: return k == Tok::Eq || k == Tok::Ne;
            case 3: return k == Tok::Gt || k == Tok::Ge || k == Tok::Lt || k == Tok::Le;
            case 4: return k == Tok::Plus || k == Tok::Minus;
            default: return k == Tok::Star || k == Tok::Slash;
        }
    }
    // Reads operands of the next tighter level, joined by operators of this one. For 1 + 2 * 3,
    // level 4 takes 1, sees +, and its next operand call lets level 5 consume 2 * 3. The loop
    // keeps flat chains such as a + a + a from adding depth.
    std::optional<ExprError> binary(int level) {
        auto operand = [&]() { return level == 5 ? unary() : binary(level + 1); };
        if (auto e = operand()) return e;
        while (at_level(peek().kind, level)) {
            ++i_;
            if (auto e = operand()) return e;
        }
        return std::nullopt;
    }

    // Prefix operators count against the same limit as parentheses: 255 minus signs before x pass,
    // as the outer conditional already uses one level, and 256 fail.
    std::optional<ExprError> unary() {
        if (peek().kind == Tok::Not || peek().kind == Tok::Minus) {
            ++i_;
            if (auto e = enter()) return e;
            if (auto e = unary()) return e;
            --depth_;
            return std::nullopt;
        }
        return primary();
    }

    std::optional<ExprError> primary() {
        const Token& tok = peek();
        switch (tok.kind) {
            case Tok::Number: ++i_; return std::nullopt;
            case Tok::Ident:
                ++i_;
                // The literals return before the call check, so 'true(1)' leaves the parenthesis
                // over and fails in whole at offset 4.
                if (tok.text == "true" || tok.text == "false") return std::nullopt;
                if (take(Tok::LParen)) {
                    if (take(Tok::RParen)) return std::nullopt;
                    do {
                        if (auto e = conditional()) return e;
                    } while (take(Tok::Comma));
                    if (!take(Tok::RParen)) return ExprError{"expected ')' after function arguments", kSyntaxHint, peek().pos};
                }
                return std::nullopt;
            case Tok::LParen:
                ++i_;
                if (auto e = conditional()) return e;
                if (!take(Tok::RParen)) return ExprError{"expected ')' after expression", kSyntaxHint, peek().pos};
                return std::nullopt;
            default: break;
        }
        if (tok.kind != Tok::End) ++i_;
        return ExprError{"expected expression", "add a number, variable, function call, or parenthesized expression", tok.pos};
    }

    const std::vector<Token>& t_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

// Tokenizing finishes before parsing begins, so a bad character is reported even when a grammar
// error stands before it. Empty or blank text yields only End and fails with "expected
// expression".
std::optional<ExprError> check_expression(std::string_view text) {
    std::vector<Token> tokens;
    if (auto e = tokenize(text, tokens)) return e;
    return Parser(tokens).whole();
}

}  // namespace kelvo::overlay_dsl
