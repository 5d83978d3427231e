// Every timeline and canvas message acts on the editor or is a declared no-op (see
// message_effects.h).
#include "app_editing/message_effects.h"

#include <gtest/gtest.h>

namespace corvanta::app::message_effects {
namespace {

// Covers the canvas and timeline families on the editor just as its constructor leaves it.
// messages expands both lists into one vector, and the test passes it on with the no-op table and
// two payloads. Unlike the sidebar and services tests it sets no prepare step, so messages that
// need an open menu, a group or a selection appear as declared no-ops instead. A change to the
// shared fixture can therefore make entries here untrue.
std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
    CV_EFFECTS_BEGIN(all, ids, Canvas, CanvasMessage)
#include "app/message/canvas_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Timeline, TimelineMessage)
#include "app/message/timeline_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}

TEST(MessageEffects, EveryAlternativeActsOrIsADeclaredNoOp) {
    Rules rules;
    // The reasons fall into two kinds. Some rest on the fixture: the split and the camera entry
    // both count on the playhead being at 0, so a fixture starting elsewhere would upset them.
    // Others rest on the division of work with the widget, which draws a gesture in progress while
    // the state changes only on the drop.
    rules.no_ops = {
        {"Canvas(ToggleOverlayVisibility)", "no element of the message's kind on this editor: nothing changes"},
        {"Canvas(ToggleOverlayLock)", "no element of the message's kind on this editor: nothing changes"},
        {"Canvas(ToggleOverlaySnap)", "no element of the message's kind on this editor: nothing changes"},
        {"Canvas(ResizeAnimationClip)", "no such animation clip"},
        {"Timeline(SplitAtPlayhead)", "the playhead is at a clip's start: nothing to split"},
        {"Timeline(SetTelemetryTrim)", "no ride of an older project on this editor: the trim is no part of its document"},
        {"Timeline(Camera)", "the lane's first gesture is a click at 0 s, where the playhead already is"},
        {"Timeline(ClipDragged)", "a drag to where the clip is changes nothing"},
        {"Timeline(BeginOverlayBarResize)", "a press without a move changes nothing"},
        {"Timeline(DeleteOverlayBar)", "no overlay bar of that index"},
        {"Timeline(Ungroup)", "no such group"},
        {"Timeline(AddToGroup)", "no such group"},
        {"Timeline(RemoveFromGroup)", "the clip is in no group"},
        {"Timeline(SetGroupOffset)", "no such group"},
        {"Timeline(ReplaceClipChosen)", "no file chosen: the replacement dialog was cancelled"},
        {"Timeline(ClipDragCancelled)", "the widget drew the drag itself; only its drawing cache is dropped"},
        {"Timeline(OverlayBarDragged)", "a bar move in progress is drawn by the widget; the drop sets the timing"},
        {"Timeline(OverlayBarResized)", "a bar resize in progress is drawn by the widget; the drop sets the timing"},
        {"Timeline(OverlayBarResizeCancelled)", "the resize was given up; only the drawing cache is dropped"},
        {"Timeline(AnimationClipDragged)", "an animation clip drag in progress is drawn by the widget"},
        {"Timeline(AnimationClipDropRejected)", "the widget refused the drop; the clip stays where it was"},
        {"Timeline(CloseContextMenu)", "no menu is open here"},
        {"Timeline(CancelRemoveClip)", "no removal is waiting for an answer here"},
        {"Timeline(SelectGroup)", "selects a group's clips; this editor has no group"},
        {"Canvas(SliderReleased)", "no slider gesture is open here; it only closes the coalescing windows"},
        {"Timeline(ClearClipSelection)", "nothing is selected on this editor"},
    };
    rules.payloads = {
        {"Timeline(ReorderClip)",
         [](const Ids& ids) -> Message {
             // The fixture has two clips, so index 1 is the last place. Sending the first clip
             // there swaps the two, whereas index 0 would leave the order as it is.
             return family_message<Message::Timeline>(TimelineMessage::ReorderClip{ids.clip, 1});
         }},
        {"Timeline(ToggleTrack)",
         [](const Ids& ids) -> Message {
             // The flag is spelled out because sending a track the value it already holds would
             // change nothing.
             return family_message<Message::Timeline>(TimelineMessage::ToggleTrack{ids.track, false});
         }},
    };
    // messages is handed over as a function, not as a finished list, because the messages carry
    // ids that are known only once an Editor exists.
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
