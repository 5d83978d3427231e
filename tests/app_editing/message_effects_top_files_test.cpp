// Every top-level message of one group (undo, tours, ticks, file dialogs and the answers of
// the import tasks) acts on the editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app/handlers/sync.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

using Group = TopLevelRange<top_level::kStart, top_level::kLibraryAndWindow>;
// Shared by the running state that prepare puts in place and by the AutoSyncMatched payload, so
// that the answer carries the number of the run under way.
constexpr std::uint64_t kRun = 7;

// Brings the editor into the state that the named message needs in order to have something to act
// on. A name that no branch matches leaves the fixture as it was built.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    // Undo and Redo both need an edit in the history, here an added clock overlay. Redo also needs
    // that edit taken back, so the order is add, then undo: after the next step the history holds
    // one undone edit for Redo to bring back.
    if (name == "Undo" || name == "Redo")
        (void)update_dispatch(
            s, family_message<Message::Sidebar>(SidebarMessage::AddOverlay{compositor::layout::OverlayType::Clock}));
    if (name == "Redo") (void)update_dispatch(s, Message::Undo{});
    if (name == "AutoSyncMatched") {
        // A run for the fixture's first clip under way: the answer below is its.
        auto inputs = handlers::sync::take_auto_sync_inputs(s, e.ids.clip);
        // A failed assertion returns from prepare here, before the empty optional would be
        // dereferenced below. It marks the test as failed but does not stop the caller.
        ASSERT_TRUE(inputs);
        // The inputs move into a shared const object, so the local optional must not be read after
        // this statement.
        s.auto_sync.running = AutoSyncRuns::Running{
            kRun, {AutoSyncAsk::OneClip, e.ids.clip}, std::make_shared<const AutoSyncInputs>(std::move(*inputs))};
    }
    // Both messages need a tour in progress. The recorded completion is dropped first, then the
    // tour is started, so the start does not meet an editor tour already marked as done.
    if (name == "TourAction" || name == "TourAnchorBounds") {
        s.editor.tour_manager.forget_completion("editor");
        start_editor_tour(s.editor);
    }
}

TEST(MessageEffectsTopLevel, UndoToursTicksAndImports) {
    Rules rules;
    rules.prepare = prepare;
    // Each entry pairs a message name with the reason why the message changes nothing on this
    // editor. The reason describes the fixture's state, so it has to be looked at again when the
    // fixture or prepare changes.
    rules.no_ops = {
        {"Noop", "sent by the menu poll when no event waits and by controls with nothing to do where they are drawn"},
        {"RefreshTick", "redraws while the tour card animates; it changes no state"},
        {"TileMapTick", "no tile request is pending: no tile service runs here, so no tiles to take"},
        {"AnimationTick", "no inspector or drawer animation is running: a tick only advances running ones"},
    };
    // Messages built with chosen values. The builders take the ids of the editor, so a payload can
    // name the clip or track that exists there, as LensDamageChecked and AutoSyncMatched do.
    rules.payloads = {
        {"TourAction",
         [](const Ids&) -> Message { return Message::TourAction{static_cast<std::uint8_t>(::corvanta::ui::TourAction::Next)}; }},
        {"Recording360Read",
         [](const Ids&) -> Message {
             // The string in second place makes this the answer of a read that failed, with its
             // error text.
             return Message::Recording360Read{"/rides/VID_0001.insv", std::string("no camera data block")};
         }},
        {"CameraMovePreviewsRendered",
         [](const Ids&) -> Message {
             return Message::CameraMovePreviewsRendered{{}, 7};
         }},
        {"LensAlignmentFinished",
         [](const Ids&) -> Message {
             return Message::LensAlignmentFinished{std::string("lenses too dark"), "/rides/VID_0001.insv"};
         }},
        {"LensDamageChecked",
         [](const Ids& ids) -> Message {
             return Message::LensDamageChecked{ids.clip_path, std::nullopt, {{1, 3.0, std::nullopt}}};
         }},
        {"EmbeddedGpsDecoded",
         [](const Ids& ids) -> Message {
             return Message::EmbeddedGpsDecoded{ids.clip_path, std::nullopt, ids.clip};
         }},
        {"DjiMp4Probed",
         [](const Ids& ids) -> Message {
             return Message::DjiMp4Probed{DjiProbeOutcome{}, ids.clip_path, ids.clip};
         }},
        {"TourAnchorBounds",
         [](const Ids&) -> Message {
             return Message::TourAnchorBounds{Rect{20, 30, 200, 40}};
         }},
        {"VideoFilesSelected",
         [](const Ids&) -> Message { return Message::VideoFilesSelected{PathList{make_test_clip("effects_c.mp4", 1)}}; }},
        {"AutoSyncMatched",
         [](const Ids& ids) -> Message {
             // Uses the same run number as prepare, and matches the same clip that the run was
             // started for.
             return Message::AutoSyncMatched{kRun, {{{ids.clip, 12.0, timeline::SyncConfidence::High}}, ids.track, std::nullopt}};
         }},
        {"TelemetryFileSelected",
         [](const Ids&) -> Message { return Message::TelemetryFileSelected{make_test_gpx("effects_more.gpx", 20)}; }},
    };
    expect_each_acts_or_is_declared(Group::all, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
