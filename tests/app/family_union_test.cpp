/*
 * Checks that a message family copies, assigns, moves, visits and reads as a variant over its
 * alternatives should. The family under test is mostly ExportMessage, with SetFileName as the
 * alternative that owns a string and ToggleIncludeMap as the one without a name. The last test
 * repeats the reads on Message, where a style edit is reached through its carrier.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "app/message/message.h"
#include "app/message/style_message.h"
#include "app/message_access.h"

namespace corvanta::app {
namespace {

using M = ExportMessage;

// The caller has to know that SetFileName is held; the tests establish that before they read the
// name.
std::string name_of(const M& m) { return get_alt<M::SetFileName>(m).name; }

TEST(FamilyUnion, CopiesAndAssignmentsKeepTheHeldPayload) {
    struct Row {
        const char* what;
        M target;
        M source;
    };
    // The rows assign across a change of alternative in both directions and once within the same
    // alternative, where an old string has to give way to the new one.
    Row rows[] = {
        {"other alternative", M::ToggleIncludeMap{}, M::SetFileName{"ride.mp4"}},
        {"same alternative", M::SetFileName{"old name that is long enough to live on the heap"}, M::SetFileName{"ride.mp4"}},
        {"from an empty alternative", M::SetFileName{"ride.mp4"}, M::ToggleIncludeMap{}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        const M copied(row.source);
        M assigned = row.target;
        assigned = row.source;
        M moved_into = row.target;
        M temporary = row.source;
        // Moving from a separate temporary leaves row.source intact, so it can still serve as the
        // expected value below.
        moved_into = std::move(temporary);
        for (const M* m : std::initializer_list<const M*>{&copied, &assigned, &moved_into}) {
            ASSERT_EQ(m->index(), row.source.index());
            if (holds<M::SetFileName>(row.source)) {
                EXPECT_EQ(name_of(*m), name_of(row.source));
            }
        }
    }
    M self = M::SetFileName{"kept"};
    // Source and target are one object here, so an assignment that destroyed the old payload
    // before copying would lose the name.
    const M& alias = self;
    self = alias;
    EXPECT_EQ(name_of(self), "kept");
}

TEST(FamilyUnion, VisitHandsOverTheHeldAlternativeAsTheFamilyIsPassed) {
    M m = M::SetFileName{"a name long enough to be moved, not copied out of a small buffer"};
    const std::size_t length = visit(
        [](const auto& v) -> std::size_t {
            // decltype(v) is a reference to const here, so it has to be stripped before it can
            // equal the plain alternative type.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, M::SetFileName>)
                return v.name.size();
            else
                return 0;
        },
        std::as_const(m));
    EXPECT_GT(length, 0u);
    std::string taken = visit(
        [](auto&& v) -> std::string {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, M::SetFileName>) {
                // An rvalue family must hand its alternative over as an rvalue; otherwise the
                // visitor would not be entitled to move the string out.
                static_assert(std::is_rvalue_reference_v<decltype(v)>);
                return std::move(v.name);
            } else {
                return {};
            }
        },
        std::move(m));
    EXPECT_EQ(taken.size(), length);
    EXPECT_TRUE(name_of(m).empty());  // moved out of the family, which still holds the alternative
}

TEST(FamilyUnion, ReadingAnotherAlternativeGivesNothing) {
    M m = M::ToggleIncludeMap{};
    EXPECT_FALSE(holds<M::SetFileName>(m));
    EXPECT_TRUE(holds<M::ToggleIncludeMap>(m));
    EXPECT_EQ(get_if<M::SetFileName>(&m), nullptr);
    EXPECT_NE(get_if<M::ToggleIncludeMap>(&m), nullptr);
    const M* none = nullptr;
    // A null family pointer is a valid argument and yields null, as with std::get_if.
    EXPECT_EQ(get_if<M::SetFileName>(none), nullptr);
    EXPECT_EQ(M{}.index(), 0u);  // a default family holds its first alternative
}

// A Message reads the same way as its families, a style edit through the box that carries it.
TEST(FamilyUnion, MessageReadsLikeItsFamilies) {
    Message export_message = Message::Export{M::SetFileName{"ride.mp4"}};
    EXPECT_TRUE(holds<Message::Export>(export_message));
    EXPECT_FALSE(holds<Message::Undo>(export_message));
    ASSERT_NE(get_if<Message::Export>(&export_message), nullptr);
    EXPECT_EQ(name_of(get_if<Message::Export>(&export_message)->message), "ride.mp4");
    EXPECT_EQ(get_if<Message::Undo>(&export_message), nullptr);
    const Message* none = nullptr;
    EXPECT_EQ(get_if<Message::Undo>(none), nullptr);

    // The edit converts straight to a Message. Asking for Message::Style finds the wrapper, while
    // asking for StyleMessage::Toggle looks through it; on a message of another family the same
    // question gives null.
    Message style = StyleMessage::Toggle{StyleToggle{}, true, {}};
    EXPECT_TRUE(holds<Message::Style>(style));
    ASSERT_NE(get_if<StyleMessage::Toggle>(&style), nullptr);
    EXPECT_TRUE(get_if<StyleMessage::Toggle>(&style)->on);
    EXPECT_FALSE(holds<StyleMessage::Choose>(style));
    EXPECT_EQ(get_if<StyleMessage::Toggle>(&export_message), nullptr);
}

}  // namespace
}  // namespace corvanta::app
