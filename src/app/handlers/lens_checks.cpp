/*
 * Keeps what is known of damaged lenses per recording and words it for the user. Playback and
 * export errors leave a time under the file's path in lens_checks_asked; a finished lens_check_job
 * answers by message, and handle_lens_checked clears that request, merges the finding into
 * lens_damage and renews the notice. An entry in lens_damage, even an empty one, means the file
 * has had an answer, and playback asks for nothing before it exists. These maps are keyed by path
 * and emptied together once no clip holds the file.
 */
#include "app/handlers/lens_checks.h"

#include <algorithm>
#include <cmath>

#include "app/handlers/notices.h"
#include "app/state/camera_edit_state.h"
#include "app/state/export_session_state.h"
#include "project/paths.h"
#include "video/insv_frames/lens_damage.h"

namespace corvanta::app::reframe {

namespace {
// Playback goes on meeting the errors of one damage: a place checked is not asked again this near.
constexpr double kCheckedReach = 2.0;
// Damage told from before this is damage from the recording's first picture.
constexpr double kFirstPicture = 0.02;

std::string quoted_name(const Path& path) {
    return "\"" + (path.has_filename() ? corvanta::project::paths::display_text(path.filename()) : std::string("Unknown")) + "\"";
}
}  // namespace

void lens_check_job(const Path& path, std::optional<double> near, const Send& send, std::stop_token stop) {
    auto damage = near ? video::insv_frames::lens_damage_near(path, *near) : video::insv_frames::lens_damage(path);
    // Asked after the decoding, so a job stopped meanwhile sends no answer.
    if (stop.stop_requested()) return;
    send(Message{Message::LensDamageChecked{path, near, std::move(damage)}});
}

std::string lens_damage_notice(const Path& path, const LensDamageList& damage) {
    const std::string said = quoted_name(path) + ": " + video::insv_frames::lens_damage_words(damage);
    // A lens without one picture leaves the player nothing to show beside the other.
    const bool never =
        std::any_of(damage.begin(), damage.end(), [](const auto& d) { return d.from < kFirstPicture && !d.until; });
    if (never) return said + ", so the preview cannot show the recording and the export shows grey in its place.";
    // One damage with an end is enough for "there."; "from there." needs every damage to run on
    // without one.
    const bool to_end = std::all_of(damage.begin(), damage.end(), [](const auto& d) { return !d.until; });
    return said + ", so the preview and the export show grey in its place " + (to_end ? "from there." : "there.");
}

void handle_lens_checked(AppState& state, Path path, std::optional<double> near, LensDamageList damage) {
    auto& camera = state.camera;
    // Only a check near a time settles a request; it is settled before the project test below, so
    // a dropped answer does not leave it standing.
    if (near) {
        camera.lens_checks_asked.erase(path);
        camera.lens_checked_near[path].push_back(*near);
    }
    if (!project_files(state.document).contains(path)) return;
    // Creates the entry even when the answer holds no damage, which is how
    // playback_met_decode_error learns that the first check is over.
    auto& known = camera.lens_damage[path];
    bool added = false;
    for (const auto& d : damage) {
        // Known damage that covers this one's start on the same lens makes it a repeat. The list
        // grows within the loop, so repeats inside one answer are dropped too.
        if (video::insv_frames::lens_damaged_at(known, d.lens, d.from)) continue;
        known.push_back(d);
        added = true;
    }
    // Without news the notice is not set again.
    if (!added) return;
    std::sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
    handlers::notices::set_file_notice(state, path, lens_damage_notice(path, known), NoticeKind::Warning);
}

void playback_met_decode_error(AppState& state, double media_seconds) {
    if (!state.document.active_clip) return;
    const auto* clip = state.find_clip(*state.document.active_clip);
    if (!clip || !clip->reframe) return;
    const Path& path = clip->reframe->original;
    auto& camera = state.camera;
    // Before the check made on opening the file has answered, that check is the one to wait for.
    const auto known = camera.lens_damage.find(path);
    if (known == camera.lens_damage.end() || camera.lens_checks_asked.contains(path)) return;
    // The error does not say which lens failed, so known damage on either one accounts for it.
    if (video::insv_frames::lens_damaged_at(known->second, 0, media_seconds) ||
        video::insv_frames::lens_damaged_at(known->second, 1, media_seconds))
        return;
    // After a check at 10.0 s an error at 11.5 s asks nothing, while one at 12.0 s does, since the
    // distance must be below 2.0.
    for (const double checked : camera.lens_checked_near[path])
        if (std::fabs(checked - media_seconds) < kCheckedReach) return;
    camera.lens_checks_asked[path] = media_seconds;
}

void export_met_lens_damage(AppState& state, const Path& path, const video::insv_frames::LensDamage& damage) {
    const LensDamageList met{damage};
    const std::string where = damage.until ? "there." : "from there.";
    // The warning needs an open dialog; the check below is asked for either way.
    if (state.export_session.dialog)
        state.export_session.dialog->warnings.push_back(quoted_name(path) + ": " + video::insv_frames::lens_damage_words(met) +
                                                        ", so the export shows grey in its place " + where);
    auto& camera = state.camera;
    const auto known = camera.lens_damage.find(path);
    if (known != camera.lens_damage.end() && video::insv_frames::lens_damaged_at(known->second, damage.lens, damage.from)) return;
    // A request already waiting keeps its own time.
    if (!camera.lens_checks_asked.contains(path)) camera.lens_checks_asked[path] = damage.from;
}

std::set<Path> project_files(const Document& document) {
    std::set<Path> out;
    for (const auto& clip : document.timeline.clips) {
        // A 360 clip adds two paths, what it plays and its recording; clips sharing a file add it
        // once.
        out.insert(clip.path);
        if (clip.reframe) out.insert(clip.reframe->original);
    }
    return out;
}

void forget_files_gone(AppState& state) {
    const auto files = project_files(state.document);
    const auto gone = [&](const auto& entry) { return !files.contains(entry.first); };
    std::erase_if(state.camera.lens_damage, gone);
    std::erase_if(state.camera.lens_checks_asked, gone);
    std::erase_if(state.camera.lens_checked_near, gone);
    handlers::notices::drop_notices_of_files_gone(state.editor, files);
}

}  // namespace corvanta::app::reframe
