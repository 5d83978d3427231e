#include "app/message/message.h"

#include <gtest/gtest.h>
#include <memory>

#include "app/message/style_message.h"
#include "message_access.h"
#include "panoweld/rig/rig.h"

namespace corvanta::app {
namespace {

TEST(MessageTable, FamiliesHaveTheirDeclaredSizes) {
    struct Row {
        const char* family;
        std::size_t count, expected;
    };
    const Row rows[] = {
        {"Message", variant_count<Message>, 67},             // with the auto-sync answer
        {"StyleMessage", variant_count<StyleMessage>, 211},  // 204 edits of their own plus the seven generic forms
        {"StyleToggle rows", kStyleToggleRows, 22},
        {"StyleChoice rows", kStyleChoiceRows, 33},
        {"StyleNumber rows", kStyleNumberRows, 6},
        {"StyleLevel rows", kStyleLevelRows, 4},
        {"StyleColour rows", kStyleColourRows, 5},
        {"StyleText rows", kStyleTextRows, 10},
        {"PlaybackMessage", variant_count<PlaybackMessage>, 16},
        {"ExportMessage", variant_count<ExportMessage>, 27},
        {"StravaMessage", variant_count<StravaMessage>, 9},
        {"SegmentMessage", variant_count<SegmentMessage>, 4},
        {"ProjectMessage", variant_count<ProjectMessage>, 15},  // with the running-export answers
        {"SidebarMessage", variant_count<SidebarMessage>, 33},
        {"AnimationTrackMessage", variant_count<AnimationTrackMessage>, 9},
        {"TrackMessage", variant_count<TrackMessage>, 20},  // with RemoveTelemetryTrack
        {"CompareMessage", variant_count<CompareMessage>, 10},
        {"SettingsMessage", variant_count<SettingsMessage>, 8},
        {"PresetMessage", variant_count<PresetMessage>, 18},
        {"UpdaterMessage", variant_count<UpdaterMessage>, 7},
        {"LegalAction", variant_count<LegalAction>, 5},
        {"AudioMessage", variant_count<AudioMessage>, 1},
        {"CameraMessage", variant_count<CameraMessage>, 31},  // with the preview double-click
        {"ShotEdit", variant_count<ShotEdit>, 17},
        {"SyncMessage", variant_count<SyncMessage>, 20},
        {"KelvoMessage", variant_count<KelvoMessage>, 9},  // 8 plus the preset listing's answer
        {"CanvasMessage", variant_count<CanvasMessage>, 10},
        {"TimelineMessage", variant_count<TimelineMessage>, 62},
        {"ShotMenuMessage", variant_count<ShotMenuMessage>, 16},
        {"CameraLaneMessage", variant_count<CameraLaneMessage>, 8},
    };
    for (const auto& r : rows) EXPECT_EQ(r.count, r.expected) << r.family;
}

// Positions follow the declaration order of the tables.
TEST(MessageTable, PositionsFollowTheDeclarationOrder) {
    EXPECT_EQ((position_of<Message, Message::Noop>), 0u);
    EXPECT_EQ((position_of<Message, Message::Strava>), 5u);
    EXPECT_EQ((position_of<Message, Message::OpenVideoDialog>), 28u);
    EXPECT_EQ((position_of<StyleMessage, StyleMessage::ChangeCyberpunkPalette>), 37u);
    EXPECT_EQ((position_of<Message, Message::WindowResized>), 65u);
    EXPECT_EQ((position_of<PlaybackMessage, PlaybackMessage::SetInPoint>), 8u);
    EXPECT_EQ((position_of<PlaybackMessage, PlaybackMessage::TelemetryPlaybackTick>), 13u);
    EXPECT_EQ((position_of<PlaybackMessage, PlaybackMessage::VideoFrameTick>), 15u);
    EXPECT_EQ((position_of<ExportMessage, ExportMessage::PollProgress>), 23u);
    EXPECT_EQ((position_of<UpdaterMessage, UpdaterMessage::Poll>), 4u);
    EXPECT_EQ((position_of<CameraMessage, CameraMessage::PointerMoved>), 2u);
    EXPECT_EQ((position_of<CameraMessage, CameraMessage::Wheel>), 4u);
    EXPECT_EQ((position_of<CameraMessage, CameraMessage::SetBaseZoom>), 23u);
    EXPECT_EQ((position_of<CameraMessage, CameraMessage::EditSelectedShot>), 25u);
    EXPECT_EQ((position_of<CanvasMessage, CanvasMessage::ResizeAnimationClip>), 9u);
    EXPECT_EQ((position_of<TimelineMessage, TimelineMessage::SetLegacyTelemetryOffset>), 4u);
    EXPECT_EQ((position_of<TimelineMessage, TimelineMessage::AnimationClipDragged>), 28u);
    EXPECT_EQ((position_of<TimelineMessage, TimelineMessage::TrimTrack>), 40u);
    EXPECT_EQ((position_of<TimelineMessage, TimelineMessage::FlipAllVertical>), 56u);
    EXPECT_EQ(Message::variant_names[(position_of<Message, Message::MenuEvent>)], "MenuEvent");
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
