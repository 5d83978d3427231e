/*
 * Lists the preset documents below a set of root folders and saves new ones beside them. A
 * PresetListing walks every root when it is constructed, then next() reads and parses the found
 * files in batches, carrying the byte total and the ids already used from one batch to the
 * following one. A root, folder or file that cannot be used is recorded in the catalog and the
 * rest goes on. save_preset lists its root to pick an unused name, moves a finished file into
 * place and lists again, so that it returns the entry just as a listing sees it.
 */
#include "kelvo/presets/preset_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <utility>

#include "core/json/writer.h"
#include "core/text_helpers.h"
#include "kelvo/overlay_dsl/yaml_tree.h"
#include "kelvo/presets/yaml_writer.h"

namespace kelvo::presets {
namespace fs = std::filesystem;

namespace {

using corvanta::trim_space;
using Kind = PresetLoadFailure::Kind;

// Only A to Z change, whatever the locale. Bytes of multi-byte UTF-8 characters pass through, so
// two names that differ in the case of an accented letter stay different.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}
// Accepts a path component that names a real child. Iterating a path yields "/" for its root and
// an empty component for a trailing slash, and both are refused here along with the dot names.
bool is_ordinary(const fs::path& part) {
    const std::string& s = part.native();
    return !s.empty() && s != "." && s != ".." && s != "/" && corvanta::json::is_valid_utf8(s);
}
std::string path_text(const fs::path& p) {
    std::string s = p.string();
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// The state of one root's walk. The visited set belongs to this root alone, so a folder reachable
// from two roots is listed under both. Root and catalog are held by reference and must outlive the
// walk.
struct Walk {
    Walk(const PresetRoot& r, PresetCatalog& c) : root(r), catalog(c), inside(fs::weakly_canonical(r.path)) {}

    const PresetRoot& root;
    PresetCatalog& catalog;
    std::vector<fs::path> candidates;
    std::set<std::pair<dev_t, ino_t>> visited;
    bool full = false;
    fs::path inside;  // where links may lead
    std::size_t entries_seen = 0;

    // A link is followed only when where it leads lies inside the preset folder.
    bool stays_inside(const fs::directory_entry& e) {
        std::error_code ec;
        if (!e.is_symlink(ec)) return true;
        const fs::path target = fs::canonical(e.path(), ec);
        if (ec) return true;  // a dangling link leads nowhere, and is no file or folder either
        // Compares whole path components, not characters: with /data/presets as the folder,
        // /data/presets2/x is outside although the text starts the same. The four-iterator form
        // also copes with a target shorter than the folder.
        const auto [end, rest] = std::mismatch(inside.begin(), inside.end(), target.begin(), target.end());
        if (end == inside.end()) return true;
        fail(Kind::ReadDirectoryEntry, e.path(), "not followed: the link leads out of the preset folder");
        return false;
    }

    void fail(Kind kind, const fs::path& path, std::string message) {
        catalog.failures.push_back({kind, std::move(message), root.id, path, {}});
    }

    // Goes depth first, with the root at depth 0. Problems end this folder only, except for the
    // entry limits, which set full and so end the walk of the whole root.
    void folder(const fs::path& dir, int depth) {
        if (full) return;
        struct stat st {};
        // stat follows links, so a link and its target give the same device and inode pair. That
        // is what lets the visited check below stop a loop of links.
        if (::stat(dir.c_str(), &st) != 0) return fail(Kind::ReadDirectory, dir, std::strerror(errno));
        if (!visited.insert({st.st_dev, st.st_ino}).second) return;  // a link back into the walk
        if (depth > kMaxFolderDepth) return fail(Kind::ReadDirectory, dir, "folders nested too deeply");
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) return fail(Kind::ReadDirectory, dir, ec.message());
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                fail(Kind::ReadDirectoryEntry, dir, ec.message());
                break;
            }
            entries.push_back(*it);
            // The first limit is for one folder, the second for the whole root, and both count
            // hidden and unrelated entries too. Nothing from the folder that crosses a limit is
            // listed, but candidates gathered earlier stay.
            if (entries.size() > kMaxCandidates || ++entries_seen > kMaxWalkEntries) {
                full = true;
                return fail(Kind::ReadDirectory, dir, "too many entries");
            }
        }
        // Directory order is up to the file system. Sorting first makes it predictable which files
        // are kept when a limit is hit, and which path is used when a folder can be reached under
        // two names.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return normalize_relative_path(a.path()) < normalize_relative_path(b.path());
        });
        for (const auto& e : entries) {
            const std::string name = e.path().filename().string();
            // Dot names include the ".saving-" files save_preset writes. This test comes before
            // the link check, so a hidden link that leads outside is passed over without a
            // failure.
            if (corvanta::json::is_valid_utf8(name) && name.starts_with('.')) continue;
            if (!stays_inside(e)) continue;
            std::error_code kind_ec;
            // Both type queries follow links and give false on an error, so a dangling link falls
            // through both branches.
            if (e.is_directory(kind_ec)) {
                folder(e.path(), depth + 1);
            } else if (e.is_regular_file(kind_ec)) {
                const auto ext = dsl::name_extension(name);
                if (ext && corvanta::json::is_valid_utf8(*ext) && dsl::document_format_from_extension(*ext)) {
                    if (candidates.size() >= kMaxCandidates) {
                        full = true;
                        return fail(Kind::ReadDirectory, dir, "too many entries");
                    }
                    candidates.push_back(e.path());
                }
            }
            // A nested call may have set full and already reported it. Leaving quietly here keeps
            // it to one "too many entries" failure per root.
            if (full) return;
        }
    }
};

// Accepts only a plain path below the root: "img/a.png" becomes root.path/img/a.png, while
// "../a.png", "/a.png" and anything with a colon, such as a URL, give none. A refused value leaves
// the preset listed without a thumbnail, and whether the file exists is not checked here.
std::optional<PresetThumbnail> thumbnail_of(const PresetRoot& root, const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string trimmed(trim_space(*text));
    if (trimmed.empty() || trimmed.find_first_of(":?#") != std::string::npos || trimmed.front() == '/' ||
        trimmed.front() == '\\') {
        return std::nullopt;
    }
    const fs::path rel(trimmed);
    for (const auto& part : rel) {
        if (!is_ordinary(part)) return std::nullopt;
    }
    return PresetThumbnail{trimmed, root.path / rel};
}

// The bytes an entry keeps: its document as compact JSON and the texts the entry copies out of it.
std::size_t kept_bytes(const PresetEntry& e, std::size_t document_bytes) {
    std::size_t n = document_bytes + e.name.size() + e.description.value_or("").size();
    for (const auto& t : e.tags) n += t.size();
    return n;
}

// Rounds up, so one byte reads as 1 and one byte over 1 MB reads as 2; a non-empty size is never
// shown as 0.
std::string megabytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); }

std::string over_total_text(std::string_view what) {
    return "skipped: with it the listed presets would keep more than " + std::to_string(kMaxListedPresetBytes >> 20) +
           " MB once read (" + std::string(what) + ")";
}

// What a preset's text is checked by before its document is built: its aliases, what it stands for
// once they are repeated, and the least it keeps once read (that text) against what is left of
// the total. None when it may be built, else why it is skipped.
std::optional<PresetLoadFailure> refused_before_building(const PresetRoot& root, const fs::path& file, std::string_view bytes,
                                                         std::size_t left) {
    // Text in other formats has no aliases to repeat, so its own length is the estimate.
    std::size_t least = bytes.size();
    const auto ext = dsl::document_extension(file);
    const auto format = ext ? dsl::document_format_from_extension(*ext) : std::nullopt;
    if (format == dsl::OverlayDocumentFormat::Yaml) {
        // A text the YAML library cannot read is left to the loader, which says why.
        if (auto measured = dsl::measure_yaml(bytes)) {
            if (measured->aliases > kMaxPresetAliases)
                return PresetLoadFailure{Kind::ReadFile,
                                         "skipped: it names " + std::to_string(measured->aliases) + " aliases, at most " +
                                             std::to_string(kMaxPresetAliases),
                                         root.id,
                                         file,
                                         {}};
            if (measured->expanded_bytes > dsl::kYamlMaxExpandedBytes)
                return PresetLoadFailure{
                    Kind::InvalidDocument,
                    dsl::OverlayDocumentLoadError{dsl::OverlayDocumentLoadError::YamlNormalize{dsl::expanded_too_far_text()}}
                        .to_string(),
                    root.id,
                    file,
                    {}};
            // A small file can stand for a large document: 1 MB of text whose aliases repeat to 12
            // MB counts as 12 and is refused when 10 are left.
            least = std::max(least, measured->expanded_bytes);
        }
    }
    if (least > left)
        return PresetLoadFailure{Kind::ReadFile,
                                 over_total_text("its text is " + megabytes(least) + " MB once its aliases are repeated"),
                                 root.id,
                                 file,
                                 {}};
    return std::nullopt;
}

// Reads one file and fills its entry, or records one failure and returns none. The cheap check on
// the raw text runs before the load, because building the document is what uses the memory.
// listed_bytes is raised only when the entry is complete.
std::optional<PresetEntry> entry_for(const PresetRoot& root, const fs::path& file, PresetCatalog& catalog,
                                     std::size_t& listed_bytes) {
    auto bytes = dsl::read_document_file(file);
    if (!bytes) {
        catalog.failures.push_back({Kind::ReadFile, bytes.error().to_string(), root.id, file, {}});
        return std::nullopt;
    }
    // An entry is added only when it fits, so listed_bytes does not pass the limit and this
    // unsigned subtraction cannot wrap.
    if (auto refused = refused_before_building(root, file, *bytes, kMaxListedPresetBytes - listed_bytes)) {
        catalog.failures.push_back(std::move(*refused));
        return std::nullopt;
    }
    auto loaded = dsl::load_document_file(*bytes, file, {std::nullopt, root.path});
    if (!loaded) {
        std::string message = loaded.error().to_string();
        std::replace(message.begin(), message.end(), '\\', '/');
        catalog.failures.push_back({Kind::InvalidDocument, std::move(message), root.id, file, {}});
        return std::nullopt;
    }
    PresetEntry e;
    const auto rel_raw = file.lexically_relative(root.path);
    e.relative_path = rel_raw.empty() || rel_raw.native().starts_with("..") ? file : rel_raw;
    const fs::path folder = e.relative_path.parent_path();
    e.category = "uncategorized";
    if (!folder.empty()) {
        // Only the first folder decides: "Games/Racing/a.yaml" gets the category "games", and a
        // file directly in the root stays "uncategorized".
        const fs::path first = *folder.begin();
        if (is_ordinary(first) && !corvanta::is_blank(first.native())) e.category = normalize_preset_key(first.native());
    }
    e.category_label = category_label(e.category);
    const auto& meta = loaded->document.metadata;
    e.picker_group_label = meta.picker_group && !corvanta::is_blank(*meta.picker_group)
                               ? std::string(trim_space(*meta.picker_group))
                               : e.category_label;
    // A label without ASCII letters or digits makes an empty slug, and the category key then
    // stands in as the group.
    e.picker_group = slugify(e.picker_group_label, e.category);
    e.thumbnail = thumbnail_of(root, meta.thumbnail);
    const std::string compact = dsl::compact_json(loaded->document);
    // The hash is taken over the parsed document in compact form, not over the file's bytes, so it
    // does not follow the layout or the comments of the YAML.
    e.document_hash = fnv1a_hex(compact);
    e.name = meta.name;
    e.description = meta.description;
    e.tags = meta.tags;
    e.source = root.source;
    e.root_id = root.id;
    e.root_path = root.path;
    e.path = file;
    // Both optionals hold a value, since the walk collects only files whose extension maps to a
    // format.
    e.format = *dsl::document_format_from_extension(*dsl::document_extension(file));
    e.id = preset_id(root, e.relative_path);
    // The second check of the total, now with the real size: compact JSON plus the copied texts
    // can exceed what the raw text suggested.
    const std::size_t kept = kept_bytes(e, compact.size());
    if (kept > kMaxListedPresetBytes - listed_bytes) {
        catalog.failures.push_back({Kind::ReadFile, over_total_text("it keeps " + megabytes(kept) + " MB"), root.id, file, {}});
        return std::nullopt;
    }
    listed_bytes += kept;
    e.document = std::move(*loaded);
    return e;
}

// Moves a finished file in under its final name without replacing anything: renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system does not offer it.
int move_in_no_replace(int dir_fd, const std::string& from, const std::string& to) {
    if (::syscall(SYS_renameat2, dir_fd, from.c_str(), dir_fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes mean the call or its flag is not supported. Any other error, EEXIST above
    // all, goes straight back to the caller; linkat also reports EEXIST for a taken name, so both
    // routes look the same to save_preset.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(dir_fd, from.c_str(), dir_fd, to.c_str(), 0) != 0) return errno;
    ::unlinkat(dir_fd, from.c_str(), 0);
    return 0;
}

}  // namespace

// Trims, turns backslashes into slashes, drops empty segments and lowers ASCII case: " Foo\\Bar/ "
// becomes "foo/bar". Unlike normalize_relative_path it keeps "." and ".." segments.
std::string normalize_preset_key(std::string_view text) {
    std::string s(trim_space(text));
    std::replace(s.begin(), s.end(), '\\', '/');
    std::string out;
    std::size_t start = 0;
    while (start <= s.size()) {
        auto slash = s.find('/', start);
        if (slash == std::string::npos) slash = s.size();
        if (slash > start) {
            if (!out.empty()) out += '/';
            out += s.substr(start, slash - start);
        }
        start = slash + 1;
    }
    return ascii_lower(out);
}

// Serves as both the sort key and the last part of the preset id. Components that are not ordinary
// are left out, so "./A/b.yaml" and "a/b.yaml" give the same text.
std::string normalize_relative_path(const fs::path& path) {
    std::string out;
    for (const auto& part : path) {
        if (!is_ordinary(part)) continue;
        if (!out.empty()) out += '/';
        out += part.native();
    }
    return ascii_lower(out);
}

// Each run of other characters becomes one dash, written only when a further letter or digit
// follows, so none leads or trails: "  My  Preset! " gives "my-preset". The result holds no slash
// or dot, which save_preset relies on to use it as a folder name and file stem. The fallback is
// returned unchanged.
std::string slugify(std::string_view text, std::string_view fallback) {
    const std::string_view t = trim_space(text);
    std::string out;
    bool gap = false;
    for (char c : t) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += '-';
        gap = false;
        out += ascii_lower(c);
    }
    return out.empty() ? std::string(fallback) : out;
}

// For a user root "Main" and "Games/Foo.cvoverlay" this gives "user:main:games/foo.cvoverlay". The
// id follows the location, so moving or renaming a file changes it, and two files that differ only
// in ASCII case share one.
std::string preset_id(const PresetRoot& root, const fs::path& relative_path) {
    return std::string(root.source == PresetSource::Bundled ? "bundled" : "user") + ":" + normalize_preset_key(root.id) + ":" +
           normalize_relative_path(relative_path);
}

// Splits on dashes and underscores: "my-cool_set" becomes "My Cool Set". Runs of separators leave
// no extra spaces.
std::string category_label(std::string_view key) {
    std::string out;
    std::size_t start = 0;
    while (start <= key.size()) {
        auto end = key.find_first_of("-_", start);
        if (end == std::string_view::npos) end = key.size();
        if (end > start) {
            std::string piece(key.substr(start, end - start));
            if (piece[0] >= 'a' && piece[0] <= 'z') piece[0] = static_cast<char>(piece[0] - 'a' + 'A');
            if (!out.empty()) out += ' ';
            out += piece;
        }
        start = end + 1;
    }
    return out;
}

// 64-bit FNV-1a, which XORs each byte in before multiplying. The loop variable is unsigned,
// because a sign-extended byte above 0x7f would change the result. Zero padding keeps the text at
// 16 digits, and the buffer has one more for the terminator.
std::string fnv1a_hex(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Does all of the walking but reads no preset. Files are queued root by root in the order given,
// so an earlier root wins when two files claim one id.
PresetListing::PresetListing(std::vector<PresetRoot> roots) : roots_(std::move(roots)) {
    for (std::size_t r = 0; r < roots_.size(); ++r) {
        const PresetRoot& root = roots_[r];
        std::error_code ec;
        const auto status = fs::status(root.path, ec);
        // A root that is absent, or whose status cannot be read, is listed as missing and not as a
        // failure.
        if (ec || !fs::exists(status)) {
            walked_.missing_roots.push_back(root);
            continue;
        }
        if (!fs::is_directory(status)) {
            walked_.failures.push_back({Kind::NotADirectory, {}, root.id, root.path, {}});
            continue;
        }
        Walk walk{root, walked_};
        walk.folder(root.path, 0);
        // The walk's order is not the order of full paths. It visits folder "a" before "a-b.yaml",
        // yet "a-b.yaml" sorts before "a/x.yaml" because a dash comes before a slash. Paths equal
        // but for case keep their walk order.
        std::stable_sort(walk.candidates.begin(), walk.candidates.end(),
                         [](const auto& a, const auto& b) { return normalize_relative_path(a) < normalize_relative_path(b); });
        for (auto& file : walk.candidates) files_.emplace_back(r, std::move(file));
    }
}

// Returns only what is new in this step, in file order; the caller joins the steps and calls
// sort_entries. The first call also hands over the walk's failures and missing roots, even when
// max_files is 0.
PresetCatalog PresetListing::next(std::size_t max_files) {
    PresetCatalog step;
    if (first_) {
        step = std::move(walked_);
        first_ = false;
    }
    // The limit counts files tried, not entries returned. A file that fails still moves at_
    // forward, so it is not read again and repeated calls come to an end.
    for (std::size_t n = 0; n < max_files && at_ < files_.size(); ++n, ++at_) {
        const auto& [r, file] = files_[at_];
        auto e = entry_for(roots_[r], file, step, listed_bytes_);
        if (!e) continue;
        // ids_ outlives the call, so a duplicate is caught even when its twin came in an earlier
        // batch. The first file keeps the id.
        if (std::find(ids_.begin(), ids_.end(), e->id) != ids_.end()) {
            step.failures.push_back({Kind::DuplicateId, {}, e->root_id, e->path, e->id});
            continue;
        }
        ids_.push_back(e->id);
        step.entries.push_back(std::move(*e));
    }
    return step;
}

void sort_entries(std::vector<PresetEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const PresetEntry& a, const PresetEntry& b) {
        // The lowered names are temporaries and are held by value in the tuple, while category and
        // id are only referenced. The id comes last to settle entries that share a name.
        const auto ka = std::make_tuple(a.source, std::cref(a.category), ascii_lower(a.name), std::cref(a.id));
        const auto kb = std::make_tuple(b.source, std::cref(b.category), ascii_lower(b.name), std::cref(b.id));
        return ka < kb;
    });
}

PresetCatalog list_presets(const std::vector<PresetRoot>& roots) {
    PresetListing listing(roots);
    // Asking for zero files fetches the walk's results alone. Missing roots arrive only in this
    // step, which is why the loop below joins just entries and failures.
    PresetCatalog catalog = listing.next(0);
    while (!listing.done()) {
        PresetCatalog step = listing.next(std::numeric_limits<std::size_t>::max());
        for (auto& e : step.entries) catalog.entries.push_back(std::move(e));
        for (auto& f : step.failures) catalog.failures.push_back(std::move(f));
    }
    sort_entries(catalog.entries);
    return catalog;
}

// Names are settled and the document is validated and serialized before the category folder or any
// file is made. From then on, each failure up to the final move removes the temporary file.
corvanta::Result<PresetSaveOutcome> save_preset(const PresetRoot& root, const PresetSaveRequest& request) {
    std::error_code ec;
    fs::create_directories(root.path, ec);
    if (ec) return corvanta::fail("could not prepare preset folder '" + path_text(root.path) + "': " + ec.message());
    // Only presets in this root that load count as taken names. A broken file does not block a
    // name, but it still blocks its file name in the move below.
    const PresetCatalog before = list_presets({root});

    std::string name(trim_space(request.name));
    if (name.empty()) name = "Untitled Preset";
    auto taken = [&](const std::string& candidate) {
        const std::string lower = ascii_lower(candidate);
        return std::any_of(before.entries.begin(), before.entries.end(),
                           [&](const PresetEntry& e) { return ascii_lower(e.name) == lower; });
    };
    if (taken(name)) {
        std::string chosen;
        // If "Speed" is taken this tries "Speed 2" up to "Speed 1000", ignoring ASCII case. After
        // that the current time is appended without another check, and max covers the -1 that time
        // returns on failure.
        for (int n = 2; n <= 1000 && chosen.empty(); ++n) {
            const std::string candidate = name + " " + std::to_string(n);
            if (!taken(candidate)) chosen = candidate;
        }
        if (chosen.empty()) chosen = name + " " + std::to_string(std::max<std::time_t>(0, std::time(nullptr)));
        name = chosen;
    }
    // A category that is absent, blank or without ASCII letters or digits ends up as "custom".
    const std::string category = slugify(request.category.value_or("custom"), "custom");
    const std::string stem = slugify(name, "preset");

    dsl::OverlayDslDocument doc = request.document;
    doc.metadata.name = name;
    // The description comes from the request alone; one already in the document is dropped.
    doc.metadata.description = std::nullopt;
    if (request.description && !corvanta::is_blank(*request.description)) {
        doc.metadata.description = std::string(trim_space(*request.description));
    }
    // Validation also keeps non-finite numbers out: written as null they would never load again.
    if (auto valid = dsl::validate_document(doc); !valid) {
        return corvanta::fail("saved preset would be invalid: " + valid.error().to_string());
    }
    corvanta::json::Value tree = dsl::value_tree(doc);
    dsl::drop_null_members(tree);
    auto text = to_yaml(tree);
    if (!text) return corvanta::fail("could not serialize preset: " + text.error().message);

    const fs::path folder = root.path / category;
    fs::create_directories(folder, ec);
    if (ec) return corvanta::fail("could not prepare preset folder '" + path_text(folder) + "': " + ec.message());
    // The temporary file, the move and the final sync all go through this descriptor, so they act
    // on one directory even if its path is renamed meanwhile. DirCloser closes it on every return.
    const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return corvanta::fail("could not prepare preset folder '" + path_text(folder) + "': " + std::strerror(errno));
    struct DirCloser {
        int fd;
        ~DirCloser() { ::close(fd); }
    } dir_closer{dir_fd};

    // The text goes to a hidden temporary file first, so a listing never meets half a preset.
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the atomic counter separates threads. With O_EXCL
    // below, a leftover file of the same name makes the open fail instead of being written over.
    const std::string temp = ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    auto write_fail = [&](const fs::path& p, const std::string& why) {
        ::unlinkat(dir_fd, temp.c_str(), 0);
        return corvanta::fail("could not write preset '" + path_text(p) + "': " + why);
    };
    {
        const int fd = ::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Does not go through write_fail: when the open fails, a file with that name is not this
        // call's to remove.
        if (fd < 0) return corvanta::fail("could not write preset '" + path_text(folder / temp) + "': " + std::strerror(errno));
        std::size_t done = 0;
        int err = 0;
        // write may take only part of the text, so done moves on by what was accepted. An
        // interrupted call leaves it as it was and is tried again.
        while (done < text->size() && err == 0) {
            const ssize_t n = ::write(fd, text->data() + done, text->size() - done);
            if (n < 0 && errno != EINTR) err = errno;
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        // The contents have to reach the disk before the final name exists, or a crash could leave
        // that name on an empty or partial file.
        if (err == 0 && ::fsync(fd) != 0) err = errno;
        ::close(fd);
        if (err != 0) return write_fail(folder / temp, std::strerror(err));
    }
    fs::path relative;
    // Tries "speed.cvoverlay", then "speed-2.cvoverlay" and so on. The move itself finds out
    // whether a name is free, so two saves at once cannot replace each other's file.
    for (int k = 1; k <= 1000 && relative.empty(); ++k) {
        const std::string file = k == 1 ? stem + ".cvoverlay" : stem + "-" + std::to_string(k) + ".cvoverlay";
        const int err = move_in_no_replace(dir_fd, temp, file);
        if (err == EEXIST) continue;
        if (err != 0) return write_fail(folder / file, std::strerror(err));
        relative = fs::path(category) / file;
    }
    if (relative.empty()) return write_fail(folder, "could not find an available preset filename");
    ::fsync(dir_fd);  // the new name itself must survive a crash

    const std::string id = preset_id(root, relative);
    // Reading the file back applies the same limits and checks as any listing. If the new preset
    // does not pass them the call fails, while the file stays on disk.
    PresetCatalog after = list_presets({root});
    for (auto& e : after.entries) {
        if (e.id == id) {
            // Copied, not moved, since the catalog returned beside it must still hold the complete
            // entry.
            PresetEntry entry = e;
            return PresetSaveOutcome{std::move(entry), std::move(after)};
        }
    }
    return corvanta::fail("saved preset '" + id + "' could not be rediscovered");
}

}  // namespace kelvo::presets
