#pragma once
// Shared checks for persisted enumerations: every value round-trips through its text table in
// all reading forms, and values of the wrong kind fail.
#include <cctype>
#include <gtest/gtest.h>
#include <string>

#include "core/json/json.h"

namespace corvanta::json::test {

template <TextEnum E>
void expect_text_table_round_trips() {
    constexpr auto table = enum_table(E{});
    SCOPED_TRACE(std::string(table.name));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const E v = static_cast<E>(i);
        const std::string text(table.text(v));
        const std::string quoted = "\"" + text + "\"";
        EXPECT_EQ(*write_document(v), quoted);
        auto plain = read_document<E>(quoted);
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(*plain, v);
        auto tree = read_tree<E>(Value(text));
        ASSERT_TRUE(tree) << text;
        EXPECT_EQ(*tree, v);
        auto object = read_document<E>("{ \"" + text + "\" : null }");
        if (table.form == EnumForm::StringOrObject) {
            ASSERT_TRUE(object) << text << ": " << object.error().to_string();
            EXPECT_EQ(*object, v);
            TreeReader t;
            E buffered{};
            EXPECT_TRUE(Codec<E>::read_buffered(t, *parse("{\"" + text + "\": {}}"), buffered));
            EXPECT_EQ(buffered, v);
        } else {
            EXPECT_FALSE(object) << text;
        }
        // Texts are matched byte for byte: another letter case is unknown.
        std::string other = text;
        for (char& c : other)
            c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                            : static_cast<char>(std::toupper(c));
        if (!table.match(other)) {
            auto bad = read_document<E>("\"" + other + "\"");
            ASSERT_FALSE(bad);
            EXPECT_EQ(bad.error().message.rfind("unknown variant `" + other + "`, expected ", 0), 0u) << bad.error().message;
        }
    }
    for (const char* wrong : {"0", "true", "null", "[\"x\"]", "{}"}) {
        EXPECT_FALSE(read_document<E>(wrong)) << wrong;
        auto tree = parse(wrong);
        EXPECT_FALSE(read_tree<E>(*tree)) << wrong;
    }
}

// The message of reading `text` (a JSON text) as E, or "ok".
template <TextEnum E>
std::string enum_error(std::string_view text) {
    auto r = read_document<E>(text);
    return r ? std::string("ok") : r.error().message;
}

}  // namespace corvanta::json::test
