#include "app/message/message.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/message/style_message.h"
#include "every_message.h"
#include "message_access.h"
#include "panoweld/rig/rig.h"

namespace corvanta::app {
namespace {

// What a top-level alternative carries when it wraps a family: the family's name for the value
// held, and how many alternatives and distinct names the family has.
struct FamilyValue {
    std::string_view held;
    std::size_t alternatives = 0, names = 0;
};

template <class F>
FamilyValue family_value(const F& family) {
    const std::set<std::string_view> names(std::begin(F::variant_names), std::end(F::variant_names));
    return {F::variant_names[family.index()], variant_count<F>, names.size()};
}

template <class P>
std::optional<FamilyValue> family_of(const P& payload) {
    if constexpr (requires { requires detail::Family<decltype(payload.message)>; }) {
        return family_value(payload.message);
    } else if constexpr (requires { requires detail::Family<decltype(payload.action)>; }) {
        return family_value(payload.action);
    } else {
        return std::nullopt;
    }
}

std::optional<FamilyValue> family_of(const Message& m) {
    switch (m.index()) {
#define CV_VARIANT(N, ...)                 \
    case position_of<Message, Message::N>: \
        return family_of(*get_if<Message::N>(&m));
#include "app/message/message_list.inc"
#undef CV_VARIANT
    }
    return std::nullopt;
}

// A style edit by what tells it apart: its alternative and, for a generic form, its row.
std::pair<std::size_t, int> style_key(const StyleBox& box) {
    const int row = visit(
        [](const auto& edit) -> int {
            if constexpr (requires { edit.row; }) {
                return static_cast<int>(edit.row);
            } else {
                return -1;
            }
        },
        box.edit());
    return {box.edit().index(), row};
}

// Logs, undo labels and the dispatch-table tests know a message by its name: every top-level
// alternative is named by its own row.
TEST(MessageTable, EveryAlternativeIsNamedByItsOwnRow) {
    const std::pair<std::string_view, Message> top_level[] = {
#define CV_VARIANT(N, ...) {#N, Message::N{}},
#include "app/message/message_list.inc"
#undef CV_VARIANT
    };
    std::set<std::string_view> names;
    for (const auto& [name, m] : top_level) {
        names.insert(name);
        if (!holds<Message::Style>(m)) {
            EXPECT_EQ(variant_name(m), name);
        }
    }
    EXPECT_EQ(names.size(), variant_count<Message>) << "two alternatives share a name";
}

// Every value of every family is described under its family as Family(Value), and the messages
// the table tests walk hold each alternative of each family, so every alternative reaches its arm.
TEST(MessageTable, EveryFamilyValueIsNamedUnderItsFamilyAndWalked) {
    std::map<std::string, std::set<std::string>> walked;
    std::map<std::string, FamilyValue> families;
    for (const Message& m : testing::every_message()) {
        const auto family = family_of(m);
        if (!family) continue;
        const std::string wrapper(Message::variant_names[m.index()]);
        EXPECT_EQ(describe(m), wrapper + "(" + std::string(family->held) + ")");
        walked[wrapper].insert(std::string(family->held));
        families[wrapper] = *family;
    }
    EXPECT_FALSE(families.empty());
    for (const auto& [wrapper, family] : families) {
        EXPECT_EQ(family.names, family.alternatives) << wrapper << ": two alternatives share a name";
        EXPECT_EQ(walked[wrapper].size(), family.alternatives) << wrapper << ": an alternative is not walked";
    }
}

// Every style edit and every row of the generic forms is walked and named after itself; no two
// share a name, so an undo label or a log line tells them apart.
TEST(MessageTable, EveryStyleEditAndRowHasANameOfItsOwn) {
    constexpr std::string_view kForms[] = {"Toggle", "Choose", "Number", "Level", "Colour", "PickColour", "Text"};
    std::map<std::string, std::set<std::pair<std::size_t, int>>> edits_by_name;
    for (const Message& m : testing::every_message()) {
        const auto* style = get_if<Message::Style>(&m);
        if (!style) continue;
        const std::string name = describe(m);
        EXPECT_EQ(std::find(std::begin(kForms), std::end(kForms), name), std::end(kForms)) << "a row without a name";
        edits_by_name[name].insert(style_key(style->message));
    }
    for (const auto& [name, edits] : edits_by_name) EXPECT_EQ(edits.size(), 1u) << name << " names more than one edit";
    // Every generic form's table is walked: a toggle, choice, number, level, colour and text row each.
    std::set<std::size_t> forms;
    for (const auto& [name, edits] : edits_by_name)
        for (const auto& [edit, row] : edits)
            if (row >= 0) forms.insert(edit);
    EXPECT_EQ(forms.size(), std::size(kForms));
}

TEST(MessageDescribe, NamesTheNestedVariant) {
    EXPECT_EQ(describe(Message::Playback{PlaybackMessage::VideoFrameTick{}}), "Playback(VideoFrameTick)");
    EXPECT_EQ(describe(Message::Legal{LegalAction::Decline{}}), "Legal(Decline)");
    EXPECT_EQ(describe(StyleMessage::ToggleAvgSpeedBar{}), "ToggleAvgSpeedBar");
    // A generic edit goes by its row: the name logs and the old edit used.
    EXPECT_EQ(describe(StyleMessage::Toggle{StyleToggle::ToggleClockFormat}), "ToggleClockFormat");
    EXPECT_EQ(describe(StyleMessage::Toggle{StyleToggle::ToggleAvgSpeedDelta, true, {}}), "ToggleAvgSpeedDelta");
    EXPECT_EQ(describe(StyleMessage::Toggle{static_cast<StyleToggle>(kStyleToggleRows)}), "Toggle");
    EXPECT_EQ(describe(style_choice(StyleChoice::ChangeClockStyle, compositor::style::MetricStyle::Minimal)), "ChangeClockStyle");
    EXPECT_EQ(describe(StyleMessage::Choose{static_cast<StyleChoice>(kStyleChoiceRows)}), "Choose");
    // A colour row's chooser goes by the chooser's own name.
    EXPECT_EQ(describe(StyleMessage::PickColour{StyleColour::ChangeRetroPixelFireColor}), "ChooseRetroPixelFireColor");
    EXPECT_EQ(describe(StyleMessage::Colour{StyleColour::ChangeRetroPixelFireColor}), "ChangeRetroPixelFireColor");
    EXPECT_EQ(describe(StyleMessage::Text{StyleText::FTPInputChanged, "250"}), "FTPInputChanged");
    EXPECT_EQ(describe(Message::Undo{}), "Undo");
}

TEST(MessageCopy, TextsAndListsKeepEmptyAndAbsentApart) {
    const Message empty_text = Message::MenuEvent{""};
    const Message copy = empty_text;
    EXPECT_EQ(get_alt<Message::MenuEvent>(copy).item_id, "");

    const Message cancelled = Message::VideoFilesSelected{std::nullopt};
    const Message empty_list = Message::VideoFilesSelected{PathList{}};
    const Message cancelled_copy = cancelled, empty_copy = empty_list;
    EXPECT_FALSE(get_alt<Message::VideoFilesSelected>(cancelled_copy).paths.has_value());
    ASSERT_TRUE(get_alt<Message::VideoFilesSelected>(empty_copy).paths.has_value());
    EXPECT_TRUE(get_alt<Message::VideoFilesSelected>(empty_copy).paths->empty());

    // A copy owns its list: changing the source leaves it as it was.
    Message source = Message::VideoFilesSelected{PathList{"/a.mp4", "/b.mp4"}};
    const Message independent = source;
    get_alt<Message::VideoFilesSelected>(source).paths->push_back("/c.mp4");
    EXPECT_EQ(get_alt<Message::VideoFilesSelected>(independent).paths->size(), 2u);
}

TEST(MessageCopy, RecordingIsSharedAndLivesWhileAnyHolderDoes) {
    std::weak_ptr<const panoweld::rig::Rig> watch;
    {
        auto rec = std::make_shared<const panoweld::rig::Rig>();
        watch = rec;
        auto first = std::make_unique<Message>(Message::Recording360Read{"/rides/VID_1.insv", rec});
        rec.reset();
        auto a = std::make_unique<Message>(*first);
        auto b = std::make_unique<Message>(*first);
        const auto& held = std::get<SharedRecording360>(get_alt<Message::Recording360Read>(*a).outcome);
        EXPECT_EQ(held.get(), watch.lock().get());  // the same object, not a duplicate
        a.reset();
        b.reset();
        EXPECT_FALSE(watch.expired());  // the first message still holds it
        first.reset();
    }
    EXPECT_TRUE(watch.expired());
}

// A composed sync map travels in messages without copying its picture.
TEST(MessageCopy, ComposedSyncMapCopySharesThePicture) {
    ComposedSyncMap map;
    map.image.png = std::make_shared<const std::string>(std::string(1024, 'p'));
    map.image.center_lon = 7.5;
    map.image.zoom = 12;
    map.generation = 3;
    const Message original = Message::Sync{SyncMessage::OverviewMapReady{std::move(map)}};
    const Message copy = original;
    const auto& a = get_alt<SyncMessage::OverviewMapReady>(get_alt<Message::Sync>(original).message).map;
    const auto& b = get_alt<SyncMessage::OverviewMapReady>(get_alt<Message::Sync>(copy).message).map;
    EXPECT_EQ(a.image.png, b.image.png);
    EXPECT_EQ(b.image.center_lon, 7.5);
    EXPECT_EQ(b.image.zoom, 12);
    EXPECT_EQ(b.generation, 3u);
}

}  // namespace
}  // namespace corvanta::app
