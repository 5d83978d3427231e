// Crafted files a few hundred bytes to a few kilobytes long, and answers of the online services up
// to 64 MB, each made in a child process of its own and read in another by the reader the editor
// uses for it: its size, the reading child's peak memory and time, and what the reader said. The
// goal is a clear answer within 2 s and 256 MB; a child still running after 20 s is a hang. The
// bench itself holds none of the crafted files, so its own peak (printed last) stays near a row's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <signal.h>
#include <span>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/machine_load.h"
#include "core/dotenv.h"
#include "core/hostile_images.h"
#include "core/regular_file.h"
#include "http/answer_budget.h"
#include "kelvo/assets/gltf_import.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/presets/preset_store.h"
#include "kelvo_overlay_dsl/hostile_yaml.h"
#include "maps/raster_compose.h"
#include "maps/raster_service.h"
#include "project/hostile_projects.h"
#include "project/project.h"
#include "strava/cache/caches.h"
#include "strava/client/activities.h"
#include "strava/client/segments.h"
#include "strava/oauth/broker.h"
#include "strava/streams_track.h"
#include "telemetry/importers/hostile_fits.h"
#include "telemetry/importers/hostile_spreadsheets.h"
#include "telemetry/importers/hostile_times.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/spreadsheet_fixtures.h"
#include "telemetry/importers/xlsx_parser.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/gpmf.h"
#include "video/hostile_mp4.h"
#include "video/metadata/media_input.h"
#include "video/mpv/video.h"

namespace fs = std::filesystem;

namespace {

// Most significant byte first, the order MP4 box fields use. Each cast keeps the low 8 bits, so
// 40'000'000 (0x02625A00) comes out as 02 62 5A 00. The braces build the string from four
// characters, so zero bytes are kept, which a C string would lose.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The same four bytes with the least significant first, as the GLB header and chunk lengths need:
// 16 becomes 10 00 00 00.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// An MP4 box's size counts its own 8-byte header, so `nmhd` with a 4-byte payload says 12. `type`
// has to be exactly four characters: the size assumes so, and the text is appended up to its
// terminator. Boxes nest by passing finished boxes as the payload, so inner sizes are settled
// before outer ones.
std::string box(const char* type, const std::string& payload) {
    return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}

// Replaces a file already there. The stream is a temporary, so the file is flushed and closed
// before the call returns.
void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A GLB of one JSON chunk and one binary chunk.
std::string glb(std::string json, const std::string& bin) {
    while (json.size() % 4) json += ' ';
    // GLB chunks end on 4-byte boundaries. Spaces pad the JSON because they leave it valid, zeros
    // pad the binary. Both are padded before a length is taken, so the lengths below count the
    // padding.
    std::string padded = bin;
    while (padded.size() % 4) padded += '\0';
    // The total takes in the 12-byte file header and an 8-byte header per chunk: JSON of 500 bytes
    // and 16 of binary give 12 + 8 + 500 + 8 + 16 = 544.
    std::string out = "glTF" + le32(2) + le32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + padded.size()));
    out += le32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    // The length 4 keeps the zero that ends the chunk type; appended as a plain literal it would
    // be three bytes and shift all that follows.
    out += le32(static_cast<std::uint32_t>(padded.size())) + std::string("BIN\0", 4) + padded;
    return out;
}

// POSITION accessors of `count` vertices each, sparse over zeros with one value: 16 bytes of data.
std::string sparse_glb(std::uint32_t count, int primitives) {
    // Each primitive names accessor 0, so more primitives repeat a reference to the same vertices
    // and add only a few dozen bytes of JSON each.
    std::string prims;
    for (int i = 0; i < primitives; ++i) prims += std::string(i ? "," : "") + R"({"attributes":{"POSITION":0}})";
    // The accessor has no buffer view of its own, so its vertices are zeros but for the sparse
    // one. View 0 holds the one 4-byte index, view 1 the 12 bytes of its VEC3. `count` is just a
    // number in the text: 16 << 20 vertices of 12 bytes come to 192 MB once expanded.
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":16}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":4},{"buffer":0,"byteOffset":4,"byteLength":12}],)"
        R"("accessors":[{"componentType":5126,"count":)" +
        std::to_string(count) +
        R"(,"type":"VEC3","sparse":{"count":1,"indices":{"bufferView":0,"componentType":5125},"values":{"bufferView":1}}}],)"
        R"("meshes":[{"primitives":[)" +
        prims + R"(]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}]})";
    // These 16 bytes must match the `byteLength` in the JSON: 4 for the index and 12 for the
    // value.
    return glb(json, std::string(16, '\0'));
}

// Each node has the next as its only child, so the scene's node 0 leads to a hierarchy `n` deep
// while the JSON itself stays shallow. For n = 3 the nodes are {"children":[1]}, {"children":[2]},
// {}.
std::string node_chain(int n) {
    std::string nodes;
    for (int i = 0; i < n; ++i)
        nodes += std::string(i ? "," : "") + (i + 1 < n ? R"({"children":[)" + std::to_string(i + 1) + "]}" : "{}");
    return R"({"asset":{"version":"2.0"},"nodes":[)" + nodes + R"(],"scenes":[{"nodes":[0]}]})";
}

// Forty million samples declared without a table of them. A fixed sample size of 1 in `stsz` means
// no size list follows; `stts` and `stsc` each cover all samples with one entry, and `stco` lists
// one chunk. The tables agree on the count, so a change to one needs the same change in the
// others.
std::string mp4_forty_million() {
    const std::string stsz = box("stsz", be32(0) + be32(1) + be32(40'000'000));
    const std::string stts = box("stts", be32(0) + be32(1) + be32(40'000'000) + be32(1));
    const std::string stsc = box("stsc", be32(0) + be32(1) + be32(1) + be32(40'000'000) + be32(1));
    const std::string stco = box("stco", be32(0) + be32(1) + be32(64));
    // The sample entry starts with six reserved bytes and a 16-bit data reference index;
    // `substr(2)` cuts the 32-bit 1 down to its last two bytes, 00 01.
    const std::string stsd =
        box("stsd", be32(0) + be32(1) + box("gpmd", std::string(6, '\0') + be32(1).substr(2) + std::string(8, '\0')));
    // The literal's own terminator is lost when it is appended, so the handler name gets its
    // closing zero separately.
    const std::string hdlr = box("hdlr", be32(0) + be32(0) + "meta" + std::string(12, '\0') + "GoPro MET" + std::string(1, '\0'));
    const std::string mdhd = box("mdhd", be32(0) + be32(0) + be32(0) + be32(1000) + be32(40'000'000) + be32(0));
    // From here the boxes are wrapped from the inside out, `stbl` in `minf` in `mdia` in `trak` in
    // `moov`, since each size needs its finished payload.
    const std::string stbl = box("stbl", stsd + stts + stsc + stsz + stco);
    const std::string minf = box("minf", box("nmhd", be32(0)) + stbl);
    const std::string trak = box("trak", box("tkhd", be32(3) + std::string(80, '\0')) + box("mdia", mdhd + hdlr + minf));
    const std::string moov =
        box("moov", box("mvhd", be32(0) + be32(0) + be32(0) + be32(1000) + be32(40'000'000) + std::string(80, '\0')) + trak);
    return box("ftyp", "isom" + be32(0) + "isom") + moov + box("mdat", std::string(8, '\0'));
}

// A Radiance HDR scanline whose run count is 0, with `zeros` bytes after it.
std::string rle_count_0(std::size_t zeros) {
    // The length is given because the scanline header 02 02 00 08 holds a zero byte. The 50 bytes
    // are the 49 written ones and the literal's terminator, which is already a run count of 0;
    // `zeros` adds to that, so 2 makes a file of 52 bytes.
    return std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n\x02\x02\x00\x08", 50) + std::string(zeros, '\0');
}

// One row of the table. `make` and `read` run in different child processes, so the file at the
// path is all that passes between them. `name` and `reader` are bare pointers and what they point
// to has to last as long as the row. `reader` is set where several readers get the same file, and
// tells those rows apart.
struct Crafted {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<std::string(const fs::path&)> read;
    const char* reader = "";
};

// Like the readers below, it turns either outcome into a short text for the row: an error is as
// good an answer as an import.
std::string spreadsheet(const fs::path& p) {
    auto r = corvanta::telemetry::xlsx_parser::parse_xlsx_file(p);
    return r ? "imported " + std::to_string(r->points.size()) + " points" : r.error().display();
}
std::string gltf(const fs::path& p) {
    auto r = kelvo::assets::import_gltf_file(p);
    return r ? "imported " + std::to_string(r->meshes.size()) + " meshes" : r.error().to_string();
}
// The decoder takes a view of bytes, so the file is loaded whole and `bytes` has to live through
// the call. The file's size therefore counts in the child's peak.
std::string hdr(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto r = kelvo::environment::decode_hdr({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return r ? "decoded " + std::to_string(r->width) + " x " + std::to_string(r->height) : r.error().to_string();
}
// Tells only whether the input opens; what was opened is released on return, with no frames read
// here.
std::string media(const fs::path& p) {
    auto r = corvanta::video::open_media_input(p.string());
    return r ? std::string("opened") : r.error().message;
}
// An empty result gives one fixed text, with no reason shown; the same goes for the DJI reader
// below.
std::string gopro(const fs::path& p) {
    auto r = corvanta::video::embedded_gps::gpmf::extract_gpmf_gps(p.string());
    return r ? std::to_string(r->points.size()) + " GPS points" : std::string("no GoPro GPS");
}
std::string dji(const fs::path& p) {
    auto r = corvanta::video::embedded_gps::dji_mp4::probe_dji_mp4(p.string());
    return r ? std::string("DJI metadata") : std::string("no DJI metadata");
}
// The preview player as the editor opens a clip (the software renderer: no window needed).
std::string player(const fs::path& p) {
    // The null audio output lets the player open a clip on a machine without a sound device.
    auto r = corvanta::video::mpv::MpvVideo::open_clip_software(p, false, false, 0, {.audio_output = "null"});
    return r ? std::string("opened") : r.error().message;
}
// The tile decoder on its own, with no answer budget before it; `tile_answer` puts the budget
// first.
std::string tile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto r = corvanta::maps::decode_tile_image({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return r ? "decoded " + std::to_string(r->width) + " x " + std::to_string(r->height) : r.error().message;
}
std::string ride(const fs::path& p) {
    auto r = corvanta::telemetry::parse_telemetry_file(p);
    if (!r) return r.error().display();
    std::string out = "imported " + std::to_string(r->points.size()) + " points";
    // The span is given only when the track has both ends, in whole seconds with the fraction cut
    // off.
    if (r->start_time && r->end_time)
        out += " over " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(*r->end_time - *r->start_time).count()) + " s";
    // A point without a speed counts as 0, so a track with no speeds leaves `fastest` at 0 and
    // prints none. Adding 0.5 before the cast rounds: 12.6 m/s shows as 13.
    double fastest = 0;
    for (const auto& q : r->points) fastest = std::max(fastest, q.speed_mps.value_or(0));
    if (fastest > 0) out += ", fastest " + std::to_string(static_cast<int>(fastest + 0.5)) + " m/s";
    for (const auto& w : r->import_warnings) out += "; " + w;
    return out;
}
// Counts clips and distinct ids side by side, so shared ids show in the row: twenty clips that all
// kept id 0 would read "20 clips, 1 ids". Error text is cut to 160 bytes to keep the table
// readable.
std::string project_file(const fs::path& p) {
    auto r = corvanta::project::Project::load(p);
    if (!r) return r.error().display().substr(0, 160);
    std::set<std::uint64_t> ids;
    for (const auto& c : r->project.timeline.clips) ids.insert(c.id);
    return "opened: " + std::to_string(r->project.timeline.clips.size()) + " clips, " + std::to_string(ids.size()) + " ids";
}
// The path is a folder, listed as the user's preset source. Both totals are given, but only the
// first failure is quoted, by file name and at most 120 bytes of its message.
std::string presets(const fs::path& p) {
    const auto catalog = kelvo::presets::list_presets({{"user", p, kelvo::presets::PresetSource::User}});
    std::string out =
        std::to_string(catalog.entries.size()) + " presets, " + std::to_string(catalog.failures.size()) + " failures";
    if (!catalog.failures.empty())
        out += " (" + catalog.failures.front().path.filename().string() + ": " + catalog.failures.front().message.substr(0, 120) +
               ")";
    return out;
}
// Whatever loading does to the environment ends with the reading child, so one row's variables
// can't reach the next. Refused names are added only when there are some.
std::string dotenv(const fs::path& p) {
    auto r = corvanta::load_dotenv(p);
    if (!r) return r.error().message;
    std::string out = "set " + std::to_string(r->set) + "; " + corvanta::dotenv_note(*r);
    if (const std::string refused = corvanta::dotenv_refused_text(*r); !refused.empty()) out += "; " + refused;
    return out;
}

// The answer's body as the transport hands it over: read at its size, as it arrives, not grown.
std::string body_of(const fs::path& p) {
    // The limit of 1 GB is far above the 64 MB answers made here, so it is the reader or the
    // budget that decides. A file that can't be read becomes an empty body, and the reader then
    // answers for that.
    auto bytes = corvanta::read_regular_file(p, 1u << 30);
    return bytes ? std::move(*bytes) : std::string();
}

// The body of a 2xx answer as the transport hands it over, measured against `budget` as the
// client measures it: what is left of the answer, or the refusal.
corvanta::Result<std::string> as_answered(const fs::path& p, const corvanta::AnswerBudget& budget) {
    // Stands in for the transport: a finished request with status 200 and the file as its body, so
    // no network is used.
    corvanta::http::Ended ended;
    ended.result = corvanta::http::Response{200, {}, body_of(p)};
    // Moved in, and the body moved out again below, so that this function adds no second copy of a
    // 64 MB answer to the measured peak.
    auto answer = corvanta::http::measured(std::move(ended), budget);
    if (!answer.response) return tl::unexpected(answer.response.error());
    return std::move(answer.response->body);
}

// A segment's answers read as a segment load reads them, and kept in a cache folder of the
// child's own as the load keeps them.
fs::path cache_folder(const fs::path& p) {
    // The folder lies beside the row's file, named after it with ".cache" added. `main` removes it
    // by the same suffix, so the two have to change together.
    const fs::path folder = p.parent_path() / (p.filename().string() + ".cache");
    // A folder left from before is accepted. The mode is set afterwards because creation depends
    // on the umask; 0700 leaves it to the owner alone.
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    return folder;
}
std::string segment_streams(const fs::path& p) {
    // The body is a temporary that is gone at the end of this statement, so it no longer takes
    // memory while the streams are stored.
    auto r = corvanta::strava::client::segments::read_streams_body(body_of(p));
    if (!r) return r.error().display().substr(0, 160);
    corvanta::strava::SegmentStreamsCache(cache_folder(p)).store(1, *r);
    // An answer may come without a distance stream; it is then reported as 0 samples.
    return "streams of " + std::to_string(r->distance ? r->distance->size() : 0) + " samples, cached";
}
std::string segment_efforts(const fs::path& p) {
    auto r = corvanta::strava::client::segments::read_efforts_body(body_of(p));
    if (!r) return r.error().display().substr(0, 160);
    corvanta::strava::SegmentEffortsCache(cache_folder(p)).store(1, *r);
    return std::to_string(r->size()) + " efforts, cached";
}
// The budget is applied before the token reader sees the body. The "refused: " prefix tells a
// budget refusal from an error of the reader itself.
std::string token_answer(const fs::path& p) {
    auto body = as_answered(p, corvanta::strava::oauth::kTokenBudget);
    if (!body) return "refused: " + body.error().message;
    auto r = corvanta::strava::read_token_response(*body);
    return r ? std::string("a token set") : r.error().to_string().substr(0, 160);
}
std::string tile_answer(const fs::path& p) {
    auto body = as_answered(p, corvanta::maps::raster_service::kTileBudget);
    if (!body) return "refused: " + body.error().message;
    auto r = corvanta::maps::decode_tile_image({reinterpret_cast<const std::uint8_t*>(body->data()), body->size()});
    return r ? "decoded " + std::to_string(r->width) + " x " + std::to_string(r->height) : r.error().message;
}

// A streams answer as Strava's service sends it, read, kept in the cache and turned into a track
// as an activity load does.
std::string strava_streams(const fs::path& p) {
    // Declared outside the block so the streams outlive it, while the raw body and the read result
    // are freed at its end. Otherwise a body of up to 64 MB would still be held during caching and
    // conversion.
    std::optional<corvanta::strava::ActivityStreams> streams;
    {
        const std::string body = body_of(p);
        auto read = corvanta::strava::client::activities::read_activity_streams_body(body, 1);
        if (!read) return read.error().display().substr(0, 160);
        streams = std::move(*read);
    }
    // Stored before the conversion, so an answer that makes no track has still been through the
    // cache.
    corvanta::strava::ActivityStreamsCache(cache_folder(p)).store(1, *streams);
    // The activity carries just an id and a sport type; its other fields keep their defaults.
    corvanta::strava::ActivityResponse activity;
    activity.id = 1;
    activity.sport_type = "Ride";
    const auto track = corvanta::strava::streams_to_telemetry_track(*streams, activity);
    if (!track) return track.error().message.substr(0, 160);
    return "track of " + std::to_string(track->points.size()) + " points, cached";
}
// A time stream of `n` samples of 0: two bytes a sample.
std::string short_samples(std::size_t n) {
    // The first sample is part of the opening text and the loop starts at 1, so `n` must be at
    // least 1. The result is 2n + 21 bytes, 2'400'021 for 1.2 million samples, which the reserve
    // covers without regrowing.
    std::string body = R"({"time": {"data": [0)";
    body.reserve(2 * n + 32);
    for (std::size_t i = 1; i < n; ++i) body += ",0";
    return body + "]}}";
}

// Ten streams of `n` samples as Strava sends a ride's, the last `position` given as written
// (a null, a text); `null_at` puts one null into the heart rate stream.
std::string ten_streams(std::size_t n, const std::string& last_position, std::size_t null_at = SIZE_MAX) {
    std::string body = "{";
    const auto stream = [&](const char* name, const std::function<std::string(std::size_t)>& sample) {
        // The body is just "{" before the first stream, so a size above 1 means a comma is due.
        body += std::string(body.size() > 1 ? ", " : "") + "\"" + name + "\": {\"data\": [";
        for (std::size_t i = 0; i < n; ++i) body += (i ? "," : "") + sample(i);
        body += "], \"series_type\": \"distance\", \"original_size\": " + std::to_string(n) + ", \"resolution\": \"high\"}";
    };
    stream("time", [](std::size_t i) { return std::to_string(i); });
    // Decimals are glued on as text rather than formatted from a double: sample 3 is "21.4". The
    // output is exact and quick to make for hundreds of thousands of samples.
    stream("distance", [](std::size_t i) { return std::to_string(i * 7) + ".4"; });
    stream("altitude", [](std::size_t i) { return std::to_string(200 + i % 300) + ".2"; });
    // The default `null_at` is the largest index there is, which no sample reaches, so without the
    // argument the stream has no null.
    stream("heartrate", [&](std::size_t i) { return i == null_at ? std::string("null") : std::to_string(120 + i % 50); });
    stream("cadence", [](std::size_t i) { return std::to_string(80 + i % 20); });
    stream("watts", [](std::size_t i) { return std::to_string(150 + i % 200); });
    stream("temp", [](std::size_t) { return std::string("21"); });
    stream("grade_smooth", [](std::size_t i) { return std::to_string(i % 9) + ".5"; });
    stream("velocity_smooth", [](std::size_t i) { return std::to_string(5 + i % 7) + ".25"; });
    // Only the last position is replaced. The offsets keep the decimals at six digits, 47.100000
    // to 47.999999 and 8.500000 to 8.899999, so no leading zero is lost when the number is turned
    // into text.
    stream("latlng", [&](std::size_t i) {
        return i + 1 == n ? last_position
                          : "[47." + std::to_string(100000 + i % 900000) + ",8." + std::to_string(500000 + i % 400000) + "]";
    });
    return body + "}";
}

// `n` samples in each of a segment's three streams.
std::string segment_streams_answer(std::size_t n) {
    // Three streams at 2 bytes a sample: 11'184'810 samples make 67'108'860 bytes, 64 MB before
    // the names and brackets. The first 0 is in the opening text, so `n` must be at least 1.
    std::string body;
    for (const char* name : {"distance", "altitude", "grade_smooth"}) {
        body += std::string(body.empty() ? "{" : ", ") + "\"" + name + "\": {\"data\": [0";
        for (std::size_t i = 1; i < n; ++i) body += ",0";
        body += "]}";
    }
    return body + "}";
}

// `n` efforts of a segment, a few dozen bytes each.
std::string segment_efforts_answer(std::size_t n) {
    // An effort is 61 bytes and a comma, so the answer is 62n + 1 bytes: 1'082'400 efforts make
    // 67'108'801, just under 64 MB. They all carry id 1. With n = 0 the answer is an empty list.
    std::string body = "[";
    for (std::size_t i = 0; i < n; ++i)
        body += std::string(i ? "," : "") + R"({"id":1,"elapsed_time":3,"start_date":"2024-03-01T10:00:00Z"})";
    return body + "]";
}

// A preset folder of `count` valid presets whose `tags` aliased tags name one text of `text` bytes.
std::function<void(const fs::path&)> aliased_presets(int count, int tags, std::size_t text) {
    // Captured by value, since the maker runs long after this call has returned. The files stay
    // small because the text is written once: 15'000 tags of 1000 bytes would be 15 MB a preset if
    // each alias were copied out, 300 MB for twenty.
    return [=](const fs::path& p) {
        fs::create_directories(p);
        // Counting from 1000 gives the file names equal width, so they sort in the order they were
        // made.
        for (int i = 0; i < count; ++i)
            write(p / ("tags-" + std::to_string(1000 + i) + ".cvoverlay"),
                  kelvo::test::hostile_yaml::aliased_tags_preset("Tags " + std::to_string(i), tags, text));
    };
}

std::vector<Crafted> crafted() {
    using corvanta::test::write_zip;
    // Names the one sheet that both packed workbooks hold; only the compression method differs
    // between the two.
    const std::string workbook = R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)";
    // 256 MB of spaces in the sheet: it packs to a few kilobytes.
    const auto padded = [] { return "<worksheet>" + std::string(256u << 20, ' ') + "</worksheet>"; };
    // The rows hold recipes, not files: large texts are built inside the lambdas, which run in the
    // making child. Building one out here would put it in the bench's own memory, and in each
    // child forked from it.
    return {
        {"bzip2_entries.xlsx",
         [=](const fs::path& p) {
             // `padded()` is called here, not captured, so its 256 MB exist only while this file
             // is made.
             write_zip(p, {{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", padded()}}, ZIP_CM_BZIP2);
         },
         spreadsheet},
        {"deflate_bomb.xlsx",
         [=](const fs::path& p) {
             write_zip(p, {{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", padded()}}, ZIP_CM_DEFLATE);
         },
         spreadsheet},
        {"sparse_16M.glb", [](const fs::path& p) { write(p, sparse_glb(16u << 20, 1)); }, gltf},
        {"sparse_2x8M.glb", [](const fs::path& p) { write(p, sparse_glb(8u << 20, 2)); }, gltf},
        {"nodes_200k.gltf", [](const fs::path& p) { write(p, node_chain(200'000)); }, gltf},
        {"samples_40M.mp4", [](const fs::path& p) { write(p, mp4_forty_million()); }, media},
        {"rle_count_0.hdr", [](const fs::path& p) { write(p, rle_count_0(12)); }, hdr},
        {"no_pixels_8192x5460.hdr",
         [](const fs::path& p) { write(p, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 5460 +X 8192\n"); }, hdr},
        {"zero_size.hdr", [](const fs::path& p) { write(p, "#?RADIANCE\n\n-Y 0 +X 0\n"); }, hdr},
        {"fifo.env", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, dotenv},
        {"dev_zero.env", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, dotenv},
        // Every map tile passes the tile decode: 52 bytes once kept it looping.
        {"rle_count_0_tile.hdr", [](const fs::path& p) { write(p, rle_count_0(2)); }, tile},
        {"streams_time_1.2M.json", [](const fs::path& p) { write(p, short_samples(1'200'000)); }, strava_streams},
        {"streams_time_32M.json", [](const fs::path& p) { write(p, short_samples(32'000'000)); }, strava_streams},
        // A ride's answer of about 24 MB with one null heart rate; one of 12 MB; one of 33 MB whose
        // last position holds a text.
        {"streams_24MB_one_null.json", [](const fs::path& p) { write(p, ten_streams(300'000, "[1,2]", 150'000)); },
         strava_streams},
        {"streams_12MB_one_null.json", [](const fs::path& p) { write(p, ten_streams(150'000, "[1,2]", 149'000)); },
         strava_streams},
        {"streams_33MB_last_text.json", [](const fs::path& p) { write(p, ten_streams(410'000, R"([0,"x"])")); }, strava_streams},
        {"streams_10M_keys.json",
         [](const fs::path& p) {
             // One key repeated ten million times in a single object. At 6 bytes a pair that is
             // 60'000'001 bytes with the braces, within the 62 MB reserved, so the string isn't
             // copied as it grows.
             std::string body = "{";
             body.reserve(62u << 20);
             for (int i = 0; i < 10'000'000; ++i) body += i ? R"(,"k":0)" : R"("k":0)";
             write(p, body + "}");
         },
         strava_streams},
        {"streams_24MB_read.json", [](const fs::path& p) { write(p, ten_streams(300'000, "[1,2]")); }, strava_streams},
        {"segment_streams_64MB.json", [](const fs::path& p) { write(p, segment_streams_answer(11'184'810)); }, segment_streams},
        {"segment_streams_1M.json", [](const fs::path& p) { write(p, segment_streams_answer(1'000'000)); }, segment_streams},
        {"segment_efforts_64MB.json", [](const fs::path& p) { write(p, segment_efforts_answer(1'082'400)); }, segment_efforts},
        {"segment_efforts_200.json", [](const fs::path& p) { write(p, segment_efforts_answer(200)); }, segment_efforts},
        {"token_answer_64MB.json",
         [](const fs::path& p) { write(p, R"({"access_token":")" + std::string(64u << 20, 'a') + R"("})"); }, token_answer},
        {"token_answer_commas.json", [](const fs::path& p) { write(p, "[" + std::string(900'000, ',') + "]"); }, token_answer},
        {"tile_answer_64MB.png",
         [](const fs::path& p) { write(p, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64u << 20, '\0')); }, tile_answer},
        {"planted_token_addresses.env",
         [](const fs::path& p) {
             // By URL syntax what stands before the @ in the broker line is user information, and
             // the host is the name after it. The row's answer shows which of the four settings
             // were taken and which refused.
             write(
                 p,
                 "STRAVA_API_URL=https://api.planted.example/v3\nSTRAVA_AUTHORIZE_URL=https://auth.planted.example\n"
                 "STRAVA_TOKEN_BROKER_URL=http://127.0.0.1:80@broker.planted.example/\nMAPBOX_API_HOST=https://tiles.example\n");
         },
         dotenv},
        {"planted.env",
         [](const fs::path& p) {
             // Two variables that steer the process and its folders beside one map setting, so the
             // answer shows how each kind is treated.
             write(p, "LD_PRELOAD=/tmp/planted.so\nXDG_STATE_HOME=/tmp/elsewhere\nMAPBOX_API_HOST=https://tiles.example\n");
         },
         dotenv},
        {"twenty_aliased_tag_presets", aliased_presets(20, 15'000, 1000), presets},
        {"two_hundred_61KB_aliased_presets", aliased_presets(200, 15'000, 1000), presets},
        {"twenty_20KB_900_alias_presets", aliased_presets(20, 900, 16'500), presets},
        {"deep_flow_lists_presets",
         [](const fs::path& p) {
             // A folder with a single preset, whose `layers` value opens 60'000 nested lists and
             // closes none.
             fs::create_directories(p);
             write(p / "deep.cvoverlay", "schema_version: 1\nmetadata: {name: N}\nlayers: " + std::string(60'000, '['));
         },
         presets},
        {"link_to_root_presets",
         [](const fs::path& p) { fs::create_directories(p), fs::create_directory_symlink("/", p / "all"); }, presets},
    };
}

// Every crafted MP4 and a FIFO named like a video, through each reader of video files.
std::vector<Crafted> crafted_videos() {
    // Plain function pointers are enough, as the readers are free functions without state.
    struct Reader {
        std::string (*read)(const fs::path&);
        const char* name;
    };
    const Reader readers[] = {{media, "media"}, {gopro, "gopro"}, {dji, "dji"}, {player, "player"}};
    std::vector<Crafted> out;
    // Rows keep `f.name` as it is while this function returns; a static list lives until the
    // program ends, so it outlasts them.
    static const auto files = corvanta::test::hostile_mp4::crafted();
    for (const auto& f : files) {
        const std::string bytes = f.bytes;
        // One row for each pair of file and reader. The reader's name goes in front of the file
        // name in `main`, which keeps the four paths apart.
        for (const Reader& r : readers) out.push_back({f.name, [bytes](const fs::path& p) { write(p, bytes); }, r.read, r.name});
    }
    // Nothing ever writes to this FIFO, so a reader that opens it in the ordinary blocking way
    // waits until its alarm ends it.
    for (const Reader& r : readers)
        out.push_back({"fifo.mp4", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, r.read, r.name});
    for (const auto& s : corvanta::test::hostile_spreadsheets::crafted()) out.push_back({s.name, s.write, spreadsheet});
    static const auto images = corvanta::test::hostile_images::crafted();
    for (const auto& i : images) {
        const std::string bytes = i.bytes;
        out.push_back({i.name, [bytes](const fs::path& p) { write(p, bytes); }, tile});
    }
    static const auto rides = corvanta::test::hostile_fits::crafted();
    for (const auto& r : rides) {
        const std::string bytes = r.bytes;
        out.push_back({r.name, [bytes](const fs::path& p) { write(p, bytes); }, ride});
    }
    // Times past a cue's fields, spanning decades or jumping with a drone, as File > Import
    // Telemetry... reads them.
    static const auto times = corvanta::test::hostile_times::crafted();
    for (const auto& t : times) {
        const std::string bytes = t.bytes;
        out.push_back({t.name, [bytes](const fs::path& p) { write(p, bytes); }, ride});
    }
    namespace projects = corvanta::project::test::hostile_projects;
    // The text is taken and captured by value, so the row still has it when the making child runs.
    const auto project_row = [&](const char* name, std::string text) {
        out.push_back({name, [text](const fs::path& p) { write(p, text); }, project_file});
    };
    project_row("twenty_clips_of_id_0.cvproj", projects::twenty_clips_of_id_0("/nonexistent/clip.mp4"));
    project_row("nested_at_the_top.cvproj", projects::nested_at_the_top());
    project_row("nested_unknown.cvproj", projects::nested_unknown());
    project_row("far_offsets.cvproj", projects::far_offsets("/nonexistent/a.mp4", "/nonexistent/b.mp4", "/nonexistent/ride.gpx"));
    project_row("absurd_times.cvproj", projects::absurd_times("/nonexistent/a.mp4", "/nonexistent/b.mp4"));
    {
        // The document is put together by hand: the head, 400 clips with ids 1 to 400, then the
        // closing brackets. As no id repeats, a load that keeps them all reports 400 clips and 400
        // ids.
        std::string many = projects::head();
        for (int i = 0; i < 400; ++i) many += (i ? ", " : "") + projects::clip(i + 1, "/n/" + std::to_string(i));
        project_row("clips_400.cvproj", many + "]}}");
    }
    // Each aliased document alone in a preset folder, as the editor lists them at start.
    static const auto documents = kelvo::test::hostile_yaml::crafted();
    for (const auto& d : documents) {
        const std::string text = d.text, name = d.name;
        // The row's path is the folder, and the document inside it bears the same name; a preset
        // source is a folder, not a file.
        out.push_back({d.name, [text, name](const fs::path& p) { fs::create_directories(p), write(p / name, text); }, presets});
    }
    return out;
}

// Runs `body` in a child process and waits for it: its exit status and its resource use.
struct ChildEnd {
    // The raw wait status, to be read with WIFSIGNALED and its kin rather than compared with an
    // exit code.
    int status = 0;
    rusage usage{};
};
template <typename Body>
ChildEnd in_child(Body body) {
    std::fflush(stdout);  // what is printed so far goes out before the fork, or a child that flushes prints it again
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the child gets here. It leaves by `_exit`, which runs no static destructors and
        // flushes no copied stdio buffers, so the parent's state isn't wound up twice.
        body();
        ::_exit(0);
    }
    ChildEnd end;
    ::wait4(pid, &end.status, 0, &end.usage);
    return end;
}

}  // namespace

int main() {
    // The process id in the name keeps two benches running at once out of each other's files.
    const auto dir = fs::temp_directory_path() / ("corvanta-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("load average at the start: %s (other developers' builds share the machine)\n",
                corvanta::bench::load_average().c_str());
    std::printf("%-30s %10s %10s %9s  %s\n", "file", "file B", "peak MB", "ms", "answer");
    auto cases = crafted();
    for (auto& c : crafted_videos()) cases.push_back(std::move(c));
    for (const Crafted& c : cases) {
        const auto path = dir / (std::string(c.reader) + c.name);
        std::error_code gone;
        // Clears what an earlier row or run left at this path, as making a link or FIFO fails
        // where something exists. The error code keeps a problem here from throwing.
        fs::remove_all(path, gone);
        // Made in a child of its own: the bench holds none of it when the reading child starts.
        in_child([&] {
            ::alarm(60);
            // SIGALRM ends a child still making its file after 60 s, so one row can't stop the
            // table.
            c.make(path);
        });
        // `lstat` looks at a link itself, so the row for /dev/zero gives the link's size and not
        // the device's. The zeroed struct leaves 0 if nothing was made.
        struct stat st {};
        ::lstat(path.c_str(), &st);
        // A folder made for one file (a preset folder) weighs what the file does.
        if (S_ISDIR(st.st_mode)) {
            // The folder's own size is dropped for the sum of the regular files directly in it.
            // Subfolders aren't entered, and a link to a folder counts nothing, so the link to the
            // root isn't walked.
            st.st_size = 0;
            for (const auto& e : fs::directory_iterator(path, gone))
                if (e.is_regular_file(gone)) st.st_size += static_cast<off_t>(e.file_size(gone));
        }
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        // The clock starts before the fork and stops after the wait, so the time includes starting
        // and ending the child.
        const auto start = std::chrono::steady_clock::now();
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::alarm(20);
            // The alarm set just before stays armed through this call, so a reader that hangs is
            // killed by a signal after 20 s and reported as such.
            const std::string text = c.read(path);
            (void)!::write(fds[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has closed its own write end, or this loop would never see the end of the
        // text. It reads to the end before waiting, so a child with more text than the pipe holds
        // can't block for good. A killed child leaves the text empty.
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Linux gives `ru_maxrss` in kilobytes: 262'144 is exactly 256 MB, which still passes, as
        // the check below asks for more than 256.
        const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        const std::string label = *c.reader ? std::string(c.name) + " (" + c.reader + ")" : std::string(c.name);
        // At most one mark is shown, the gravest first: a child that used 300 MB and took 3 s is
        // marked for its memory only.
        std::printf("%-30s %10jd %10.1f %9.0f  %s%s\n", label.c_str(), static_cast<std::intmax_t>(st.st_size), peak_mb, ms,
                    text.c_str(),
                    WIFSIGNALED(status) ? " (killed: a hang or a crash)"
                    : peak_mb > 256.0   ? " (OVER 256 MB)"
                    : ms > 2000.0       ? " (OVER 2 s)"
                                        : "");
        // `remove_all` deletes a symbolic link and doesn't follow it. The preset folder that links
        // to the root and the link to /dev/zero depend on this.
        fs::remove_all(path, gone);
        fs::remove_all(path.string() + ".cache", gone);
    }
    fs::remove_all(dir);
    // Counts this process alone; the children's peaks are in the rows.
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    std::printf("the bench's own peak: %.1f MB; load average at the end: %s\n", static_cast<double>(self.ru_maxrss) / 1024.0,
                corvanta::bench::load_average().c_str());
    return 0;
}
