// Every playback, export, project, updater, legal, audio, settings, Strava and segment list
// message acts on the editor or is a declared no-op (see message_effects.h).
#include <gtest/gtest.h>

#include "app_editing/message_effects.h"

namespace corvanta::app::message_effects {
namespace {

std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) add(F::N{});
    CV_EFFECTS_BEGIN(all, ids, Playback, PlaybackMessage)
#include "app/message/playback_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Export, ExportMessage)
#include "app/message/export_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Project, ProjectMessage)
#include "app/message/project_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Updater, UpdaterMessage)
#include "app/message/updater_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Legal, LegalAction)
#include "app/message/legal_action.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Audio, AudioMessage)
#include "app/message/audio_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Settings, SettingsMessage)
#include "app/message/settings_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Strava, StravaMessage)
#include "app/message/strava_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Segments, SegmentMessage)
#include "app/message/segment_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}


TEST(MessageEffects, PlaybackExportProjectAndServices) {
    Rules rules;
    rules.no_ops = {
    };
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects
