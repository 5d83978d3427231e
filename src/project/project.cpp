#include "project/project.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <unordered_set>
#include <variant>

#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/reader.h"
#include "core/nothrow_movable.h"
#include "platform/files.h"
#include "project/mapped_text.h"
#include "project/ordered_parts.h"
#include "project/paths.h"
#include "telemetry/importers/file_read.h"

namespace corvanta::project {
namespace fs = std::filesystem;

using json::field;
using enum json::Missing;
using enum json::Written;

std::string ProjectError::display() const {
    switch (kind) {
        case Kind::Io: return "File error: " + text;
        case Kind::Serialization: return "Serialization error: " + text;
        case Kind::Parse: return "Failed to parse project: " + text;
    }
    return text;
}

namespace {

// The disk is asked to start writing each run of this many bytes once it is written, so the
// flush at the end waits for the last of the file only.
constexpr off_t kFlushStep = 8 << 20;

json::DateTime now_utc() { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); }

std::string errno_text(int err) { return std::strerror(err); }

// Writes the pieces in order to a temporary file of this save's own beside the target, each as
// soon as it is made (the long lists of points are made on several threads while what comes
// before them is written), then flushes it and renames it over the target. Two saves of one
// project never share a temporary, so neither can rename or remove the other's half-written
// file. On failure nothing of ours remains.
tl::expected<void, ProjectError> write_and_replace(const fs::path& target, std::vector<json::Writer::Part> parts,
                                                   std::optional<unsigned> file_mode) {
    auto tmp = file_mode ? platform::TempFile::create(project_temp_path(target), *file_mode)
                         : platform::TempFile::create(project_temp_path(target), 0644, target);
    if (!tmp) return tl::unexpected(ProjectError::io(errno_text(tmp.error().error)));
    const int fd = tmp->fd();
    off_t written = 0;
    off_t flushed = 0;
    int write_error = 0;
    const Status taken = take_parts_in_order(parts, [&](std::string_view text) -> Status {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                write_error = errno;
                return fail(errno_text(write_error));
            }
            done += static_cast<std::size_t>(n);
        }
        written += static_cast<off_t>(text.size());
        if (written - flushed >= kFlushStep) {
            // Only a hint: where it is not supported the flush at the end writes everything.
            (void)::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = written;
        }
        return ok();
    });
    if (!taken) {
        if (write_error != 0) return tl::unexpected(ProjectError::io(errno_text(write_error)));
        return tl::unexpected(ProjectError::serialization(taken.error().message));
    }
    if (auto replaced = tmp->replace(target); !replaced) {
        const std::string text = errno_text(replaced.error().error);
        if (replaced.error().step == platform::TempFile::Step::Rename)
            return tl::unexpected(ProjectError::io("Failed to save project: " + text));
        return tl::unexpected(ProjectError::io(text));
    }
    return {};
}

bool has_source_path(const ProjectTelemetryTrackSource& s) {
    return !std::holds_alternative<ProjectTelemetryTrackSource::Strava>(s.kind);
}

std::string* source_path(ProjectTelemetryTrackSource& s) {
    return std::visit(
        [](auto& k) -> std::string* {
            if constexpr (requires { k.path; })
                return &k.path;
            else
                return nullptr;
        },
        s.kind);
}

}  // namespace

const json::RecordSpec<Project>& record_spec(const Project*) {
    using P = Project;
    static const json::RecordSpec<P> spec{"Project",
                                          {
                                              field<&P::version>("version"),
                                              field<&P::name>("name"),
                                              field<&P::created_at>("created_at"),
                                              field<&P::modified_at>("modified_at"),
                                              field<&P::timeline>("timeline"),
                                              field<&P::telemetry>("telemetry", defaulted, omit_when_absent),
                                              field<&P::telemetry_v2>("telemetry_v2", defaulted, omit_when_absent),
                                              field<&P::overlay, compositor::overlay_records::ProjectOverlayCodec>("overlay"),
                                              field<&P::display>("display"),
                                              field<&P::strava>("strava", optional),
                                              field<&P::segment_overlay>("segment_overlay", optional),
                                              field<&P::animation_tracks>("animation_tracks", defaulted),
                                              field<&P::audio>("audio", defaulted),
                                              field<&P::sport>("sport", defaulted, omit_when_absent),
                                              field<&P::autosave_of>("autosave_of", defaulted, omit_when_absent),
                                          }};
    return spec;
}

namespace {
// The moves stay what they were when the compiler declared them: noexcept because every section's are.
static_assert(corvanta::core::nothrow_movable<
              decltype(Project::version), decltype(Project::name), decltype(Project::created_at), decltype(Project::modified_at),
              decltype(Project::timeline), decltype(Project::telemetry), decltype(Project::telemetry_v2),
              decltype(Project::overlay), decltype(Project::display), decltype(Project::strava),
              decltype(Project::segment_overlay), decltype(Project::animation_tracks), decltype(Project::audio),
              decltype(Project::sport), decltype(Project::autosave_of), decltype(Project::project_path)>);
}  // namespace

Project::Project() = default;
Project::Project(compositor::overlay_records::ProjectOverlay overlay_settings) : overlay(std::move(overlay_settings)) {}
Project::Project(const Project&) = default;
Project::Project(Project&&) noexcept = default;
Project& Project::operator=(const Project&) = default;
Project& Project::operator=(Project&&) noexcept = default;
Project::~Project() = default;
bool Project::operator==(const Project&) const = default;

Project Project::create() { return create(now_utc()); }

Project Project::create(json::DateTime now) {
    Project p;
    p.created_at = now;
    p.modified_at = now;
    p.overlay = compositor::overlay_records::default_project_overlay();
    return p;
}

fs::path project_temp_path(const fs::path& target) {
    fs::path tmp = target;
    tmp.replace_extension("cvproj.tmp");
    return tmp;
}

namespace {
// The text as the writer left it, in consecutive pieces, the long lists of points still to be made.
tl::expected<std::vector<json::Writer::Part>, ProjectError> project_to_parts(const Project& project) {
    json::Writer w;
    json::Codec<Project>::write(w, project);
    auto parts = w.take_parts();
    if (!parts) return tl::unexpected(ProjectError::serialization(parts.error().message));
    return std::move(*parts);
}
}  // namespace

tl::expected<std::string, ProjectError> project_to_text(const Project& project) {
    auto parts = project_to_parts(project);
    if (!parts) return tl::unexpected(parts.error());
    std::string text;
    const Status joined = take_parts_in_order(*parts, [&](std::string_view piece) {
        text += piece;
        return ok();
    });
    if (!joined) return tl::unexpected(ProjectError::serialization(joined.error().message));
    return text;
}

tl::expected<Project, ProjectError> project_from_text(std::string_view text) {
    auto p = json::read_document<Project>(text);
    if (!p) return tl::unexpected(ProjectError::parse(p.error().to_string()));
    return std::move(*p);
}

tl::expected<void, ProjectError> Project::save(const fs::path& target) { return save(target, now_utc()); }

tl::expected<void, ProjectError> Project::save(const fs::path& target, json::DateTime now) {
    return save(target, now, std::nullopt);
}

tl::expected<void, ProjectError> Project::save(const fs::path& target, json::DateTime now, std::optional<unsigned> file_mode) {
    modified_at = now;
    project_path = target;

    // The stored form has paths relative to the project's folder; the caller's record keeps its
    // absolute paths. Only the paths are swapped out and back, so a large project is not copied.
    const fs::path base = paths::project_folder(target);
    std::vector<fs::path> clip_paths;
    clip_paths.reserve(timeline.clips.size());
    for (auto& clip : timeline.clips) {
        clip_paths.push_back(clip.path);
        paths::make_relative_in_place(clip.path, base);
    }
    std::optional<fs::path> legacy_path;
    if (telemetry && telemetry->file_path) {
        legacy_path = *telemetry->file_path;
        paths::make_relative_in_place(*telemetry->file_path, base);
    }
    std::vector<std::string> track_paths;
    if (telemetry_v2) {
        for (auto& track : telemetry_v2->tracks) {
            if (std::string* p = source_path(track.source)) {
                track_paths.push_back(*p);
                paths::make_relative_in_place(*p, base);
            }
        }
    }

    auto text = project_to_parts(*this);

    for (std::size_t i = 0; i < clip_paths.size(); ++i) timeline.clips[i].path = std::move(clip_paths[i]);
    if (legacy_path) telemetry->file_path = std::move(legacy_path);
    if (telemetry_v2) {
        std::size_t next = 0;
        for (auto& track : telemetry_v2->tracks) {
            if (std::string* p = source_path(track.source)) *p = std::move(track_paths[next++]);
        }
    }
    if (!text) return tl::unexpected(text.error());

    // What an earlier save left when it was killed is removed; a save still running keeps its own.
    // Through a symbolic link the save replaces the file the link leads to, not the link.
    const fs::path dest = platform::write_destination(target);
    platform::remove_stale_temporaries(project_temp_path(dest));
    return write_and_replace(dest, std::move(*text), file_mode);
}

namespace {

// Groups and the active clip name clips by id: a file that gives two clips one id keeps it for the
// first of them, and each other one takes an id no clip of the file has.
void give_duplicate_clip_ids_new_ones(ProjectTimeline& timeline) {
    std::unordered_set<std::uint64_t> taken;
    for (const auto& clip : timeline.clips) taken.insert(clip.id);
    if (taken.size() == timeline.clips.size()) return;
    std::unordered_set<std::uint64_t> seen;
    std::uint64_t next = 0;
    for (auto& clip : timeline.clips) {
        if (seen.insert(clip.id).second) continue;
        while (taken.contains(next)) ++next;
        clip.id = next;
        taken.insert(next);
        seen.insert(next);
    }
}

// Whether brackets outside strings nest more than `limit` deep somewhere in the text.
bool nested_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            depth = std::max(depth - 1, 0);
        }
    }
    return false;
}

}  // namespace

tl::expected<LoadedProject, ProjectError> Project::load(const fs::path& source) {
    platform::remove_stale_temporaries(project_temp_path(platform::write_destination(source)));
    auto bytes = MappedText::open(source, kMaxProjectFileBytes);
    if (!bytes) return tl::unexpected(ProjectError::io(bytes.error()));
    // The reader checks the UTF-8 of every string it passes, and any other byte past ASCII is no
    // JSON: only a text that does not read is looked at again, to name what is wrong with it.
    auto parsed = project_from_text(bytes->text());
    if (!parsed) {
        if (!json::is_valid_utf8(bytes->text())) return tl::unexpected(ProjectError::io(telemetry::kNotUtf8));
        // Whatever the record reader met first, a text nested past what any reader follows is
        // told as that.
        if (nested_deeper_than(bytes->text(), json::Reader::kDepthAllowance - 1))
            return tl::unexpected(ProjectError::parse(
                fmt::format("the file is nested too deeply (more than {} levels)", json::Reader::kDepthAllowance - 1)));
        return tl::unexpected(parsed.error());
    }

    LoadedProject out{std::move(*parsed), {}};
    Project& p = out.project;
    p.project_path = source;
    give_duplicate_clip_ids_new_ones(p.timeline);

    const fs::path base = paths::project_folder(source);
    for (auto& clip : p.timeline.clips) paths::resolve_in_place(clip.path, base);
    if (p.telemetry && p.telemetry->file_path) paths::resolve_in_place(*p.telemetry->file_path, base);
    if (p.telemetry_v2) {
        for (auto& track : p.telemetry_v2->tracks) {
            if (std::string* path = source_path(track.source)) paths::resolve_in_place(*path, base);
        }
    }

    for (const auto& clip : p.timeline.clips) {
        if (!paths::file_exists(clip.path)) out.missing_files.push_back(paths::display_text(clip.path));
    }
    if (p.telemetry && p.telemetry->file_path && !paths::file_exists(*p.telemetry->file_path))
        out.missing_files.push_back(paths::display_text(*p.telemetry->file_path));
    if (p.telemetry_v2) {
        for (auto& track : p.telemetry_v2->tracks) {
            if (!has_source_path(track.source)) continue;
            const std::string* path = source_path(track.source);
            if (!paths::file_exists(*path)) out.missing_files.push_back(*path);
        }
    }
    return out;
}

}  // namespace corvanta::project
