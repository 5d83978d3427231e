// Declared sample counts are checked against the file before FFmpeg builds its index from them:
// a few hundred bytes once declared 40 million samples and cost 952 MB, in whatever box order.
#include "video/metadata/sample_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "data_track_mp4.h"
#include "hostile_mp4.h"
#include "video/clips.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/gpmf.h"
#include "video/metadata/media_input.h"
#include "video/metadata/metadata.h"

namespace corvanta::video {
namespace {

// Most significant byte first, the order in which ISO media boxes store their numbers: 40,000,000
// is 0x02625A00 and becomes the bytes 02 62 5A 00.
std::string be32(std::uint32_t v) {
    // The braces build the string from a list of four characters, so zero bytes are kept and the
    // length is four for any value. A C string would end at the first zero.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// The size field counts its own eight-byte header, so an empty payload gives a box of size 8. The
// type must be exactly four characters: it is appended as it stands, and any other length would
// shift what a parser reads after it. A payload may itself be one or more boxes joined with +,
// which is how the tests nest them.
std::string box(const char* type, const std::string& payload) {
    return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}

// An ftyp, a moov whose one track's sample table is `tables`, and `media` bytes of mdat.
std::string mp4_with(const std::string& tables, std::size_t media = 64) {
    // With an stsz of constant size as the only table, that box takes 20 bytes and the layers
    // around it 8 each, which makes the moov 60. With the 24-byte ftyp and the 72-byte mdat the
    // file comes to 156 bytes, and that is what the declared counts are measured against.
    const std::string stbl = box("stbl", tables);
    const std::string moov = box("moov", box("trak", box("mdia", box("minf", stbl))));
    // The default of 64 media bytes is what the passing rows of four samples of 16 bytes add up
    // to, so a smaller default would leave those rows declaring more than the mdat holds.
    return box("ftyp", "isom" + be32(0) + "isommp41") + moov + box("mdat", std::string(media, '\0'));
}

// The version takes the top eight bits and the flags the lower 24, so 0 is version 0 without flags
// and 0x200 is version 0 with one flag set.
std::string full(std::uint32_t version_flags, const std::string& rest) { return be32(version_flags) + rest; }

// The span only points into the string, which must outlive its use. A temporary passed straight
// into a check lives until that whole expression ends, so a call such as bytes(with(0)) works as
// an argument but its span must not be stored.
std::span<const std::uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(SampleTables, DeclaredCountsMustFitTheFile) {
    // The expected messages spell this number out as 40000000, so a change here has to be made in
    // those strings as well.
    const std::uint32_t many = 40'000'000;
    struct Case {
        const char* name;
        std::string file;
        // Only the start is compared because some messages go on with figures that depend on the
        // size of the built file.
        const char* error;  // the start of the refusal; nullptr: passes
    };
    // The room a refusal names follows from the bytes after the count. A size table with one
    // four-byte entry has room for 1, eight bytes of 64-bit chunk offsets also hold 1, and twelve
    // bytes hold a single sample-to-chunk entry. In the rows with two chunk tables or two
    // sample-to-chunk tables, the five chunks and the 0x7fffffff samples a chunk come from the
    // first table of each kind, and the refusal must still name them although a later table
    // declares less.
    const Case cases[] = {
        {"constant size, 40M samples", mp4_with(box("stsz", full(0, be32(1) + be32(many)))),
         "The file's stsz box declares 40000000 samples, more than a file of"},
        {"constant size of 1 GB", mp4_with(box("stsz", full(0, be32(1u << 30) + be32(2)))),
         "The file's stsz box declares 2 samples, more than a file of"},
        {"size table not held", mp4_with(box("stsz", full(0, be32(0) + be32(many) + be32(5)))),
         "The file's stsz box declares 40000000 entries but holds room for 1"},
        {"chunk offsets not held", mp4_with(box("stco", full(0, be32(many)))),
         "The file's stco box declares 40000000 entries but holds room for 0"},
        {"64-bit chunk offsets", mp4_with(box("co64", full(0, be32(2) + std::string(8, '\0')))),
         "The file's co64 box declares 2 entries but holds room for 1"},
        {"sample-to-chunk", mp4_with(box("stsc", full(0, be32(3) + std::string(12, '\0')))),
         "The file's stsc box declares 3 entries but holds room for 1"},
        {"compact sizes", mp4_with(box("stz2", full(0, std::string(3, '\0') + "\x10" + be32(many)))),
         "The file's stz2 box declares 40000000 entries it does not hold"},
        {"fragment run of defaults", box("ftyp", "isom" + be32(0)) + box("moof", box("traf", box("trun", full(0, be32(many))))),
         "The file's trun box declares 40000000 samples, more than a file of"},
        {"fragment run not described",
         box("ftyp", "isom" + be32(0)) + box("moof", box("traf", box("trun", full(0x200, be32(9))))),
         "The file's trun box declares 9 samples it does not describe"},
        {"tables that fit",
         mp4_with(box("stsz", full(0, be32(0) + be32(2) + be32(5) + be32(7))) + box("stco", full(0, be32(1) + be32(40)))),
         nullptr},
        {"constant sizes within the media", mp4_with(box("stsz", full(0, be32(16) + be32(4)))), nullptr},
        {"not ISO media", std::string("RIFF") + be32(many) + "AVI LIST", nullptr},
        {"edit list not held", mp4_with(box("elst", full(0, be32(many) + std::string(12, '\0')))),
         "The file's elst box declares 40000000 entries but holds room for 1"},
        {"sample groups not held", mp4_with(box("sbgp", full(0, "rap " + be32(many)))),
         "The file's sbgp box declares 40000000 entries but holds room for 0"},
        {"key frames not held", mp4_with(box("stss", full(0, be32(many)))),
         "The file's stss box declares 40000000 entries but holds room for 0"},
        {"a recording cut short in its media", mp4_with(box("stsz", full(0, be32(16) + be32(4)))) + be32(1u << 30) + "mdat",
         nullptr},
        // A 360 camera appends its own records after the boxes; FFmpeg skips what it does not know.
        {"a camera's records after the boxes",
         mp4_with(box("stsz", full(0, be32(16) + be32(4)))) + be32(0x7fffffff) + "fset" + "trailer", nullptr},
        {"codec data past the end of the file", mp4_with(box("stsz", full(0, be32(16) + be32(4)))) + be32(1u << 30) + "avcC",
         "The file's avcC box runs past the end of the file"},
        {"a table at the top level", box("ftyp", "isom" + be32(0)) + box("stco", full(0, be32(many))),
         "The file's stco box declares 40000000 entries but holds room for 0"},
        {"a movie box in a free box",
         box("ftyp", "isom" + be32(0)) +
             box("free", box("mvhd", full(0, "")) + box("trak", box("stsz", full(0, be32(1) + be32(many))))),
         "The file's stsz box declares 40000000 samples"},
        {"a table behind a meta box's handler",
         mp4_with(box(
             "meta", full(0, box("hdlr", full(0, be32(0) + "mdir" + std::string(13, '\0'))) + box("stco", full(0, be32(many)))))),
         "The file's stco box declares 40000000 entries"},
        {"a table among a video description's boxes",
         mp4_with(
             box("stsd", full(0, be32(1) + box("avc1", std::string(78, '\0') + box("stsz", full(0, be32(0) + be32(many))))))),
         "The file's stsz box declares 40000000 entries"},
        {"a table among a sound description's boxes",
         mp4_with(
             box("stsd", full(0, be32(1) + box("mp4a", std::string(28, '\0') + box("wave", box("co64", full(0, be32(many)))))))),
         "The file's co64 box declares 40000000 entries"},
        // FFmpeg builds its index from the first table of a kind that has entries, and versions differ.
        {"a second chunk table that declares none",
         mp4_with(box("stsz", full(0, be32(2) + be32(1))) + box("stco", full(0, be32(5) + std::string(20, '\0'))) +
                  box("stsc", full(0, be32(1) + be32(1) + be32(0x7fffffff) + be32(1))) + box("stco", full(0, be32(0)))),
         "The file's stsc box declares 2147483647 samples a chunk over 5 chunks"},
        {"a second sample-to-chunk table",
         mp4_with(box("stco", full(0, be32(5) + std::string(20, '\0'))) +
                  box("stsc", full(0, be32(1) + be32(1) + be32(0x7fffffff) + be32(1))) +
                  box("stsc", full(0, be32(1) + be32(1) + be32(1) + be32(1)))),
         "The file's stsc box declares 2147483647 samples a chunk over 5 chunks"},
        {"a compressed movie that inflates far beyond its size",
         box("ftyp", "qt  " + be32(0)) + box("moov", box("cmov", box("dcom", "zlib") + box("cmvd", be32(200u << 20) + "x"))),
         "The file's cmov box declares a movie of 209715200 bytes packed into 1"},
    };
    for (const Case& c : cases) {
        auto r = check_sample_tables(bytes(c.file));
        if (!c.error) {
            // The streamed text is evaluated only when the expectation fails, so the error is not
            // read from a result that has none.
            EXPECT_TRUE(r) << c.name << ": " << r.error().message;
            continue;
        }
        // Fatal, because the lines below read the error, which exists only on a refusal. One file
        // wrongly accepted therefore ends the test, and the rows after it are not run.
        ASSERT_FALSE(r) << c.name;
        EXPECT_TRUE(r.error().message.starts_with(c.error)) << c.name << ": " << r.error().message;
        EXPECT_TRUE(r.error().message.ends_with(": it cannot be read as a video")) << r.error().message;
    }
}

// Tracks that each fit the file but not all of them together: every sample takes a byte of it.
TEST(SampleTables, TheTracksTogetherMustFitTheFile) {
    // Both tracks declare samples of one byte, so the number passed in is also the number of media
    // bytes each track claims.
    const auto with = [](std::uint32_t each) {
        const std::string stbl = box("stbl", box("stsz", full(0, be32(1) + be32(each))));
        const std::string trak = box("trak", box("mdia", box("minf", stbl)));
        return box("ftyp", "isom" + be32(0)) + box("moov", trak + trak) + box("mdat", std::string(400, '\0'));
    };
    // The count is a fixed four bytes wide, so the file is equally long whatever is declared, and
    // measuring it with 0 gives the size for the calls below: 16 of ftyp, 112 of moov and 408 of
    // mdat, 536 in all.
    const std::size_t size = with(0).size();
    // Half of 536 is 268, so the two tracks together claim exactly the size of the file, the
    // largest total this test expects to pass.
    EXPECT_TRUE(check_sample_tables(bytes(with(static_cast<std::uint32_t>(size / 2)))));
    // Two thirds of 536 is 357: either track alone stays below the file's size, but together they
    // claim 714 bytes, so only a sum over the tracks can refuse this file.
    const std::string both = with(static_cast<std::uint32_t>(size * 2 / 3));
    const auto r = check_sample_tables(bytes(both));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("The file's tracks declare samples of")) << r.error().message;
}

// A movie box packed with zlib is read as FFmpeg reads it: its tables are checked once inflated.
TEST(SampleTables, ACompressedMovieIsCheckedInflated) {
    const std::string movie =
        box("moov", box("trak", box("mdia", box("minf", box("stbl", box("stsz", full(0, be32(1) + be32(40'000'000))))))));
    // The buffer takes zlib's worst case for this input. The size variable goes in as the room
    // available and comes back as the bytes written.
    std::string packed(compressBound(movie.size()), '\0');
    uLongf packed_size = packed.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(movie.data()),
                       movie.size()),
              Z_OK);
    // Cuts off the unused tail, so that the cmvd box ends where the compressed stream does.
    packed.resize(packed_size);
    // The cmvd payload starts with the movie's size before packing, and the zlib stream follows
    // it. The outer moov holds no table in the clear, so a refusal that names stsz can only come
    // from the inflated movie.
    const std::string file =
        box("ftyp", "qt  " + be32(0)) +
        box("moov", box("cmov", box("dcom", "zlib") + box("cmvd", be32(static_cast<std::uint32_t>(movie.size())) + packed))) +
        box("mdat", std::string(64, '\0'));
    const auto r = check_sample_tables(bytes(file));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("The file's stsz box declares 40000000 samples")) << r.error().message;
}

// Files of a few hundred bytes that once cost each reader of videos nearly a gigabyte: an 8-byte
// box before the movie box, a movie box longer than the file, a size table longer than its
// parent, a PCM track of 2^31 - 1 samples a chunk. Every reader refuses them before FFmpeg reads
// them, and a FIFO named like a video is refused without waiting for a writer.
TEST(SampleTables, EveryReaderOfVideosRefusesThemFirst) {
    struct File {
        std::string name;
        std::string bytes;
        std::string refusal;
    };
    std::vector<File> files;
    for (const auto& c : test::hostile_mp4::crafted()) files.push_back({c.name, c.bytes, c.refusal});
    // The pipe has no contents to write, so its bytes stay empty and the in-memory check is
    // skipped for it further down.
    files.push_back({"pipe.mp4", "", std::string(kNotARegularFile)});
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        const auto path = test::scratch_dir() / f.name;
        // A path left by an earlier run would make mkfifo fail, since it does not replace an
        // existing entry.
        std::filesystem::remove(path);
        if (f.name == "pipe.mp4") {
            // Nothing in this test opens the pipe for writing, so a reader that opened it in
            // blocking mode would hang here instead of failing an expectation.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            // The stream is a temporary, destroyed at the end of this statement. That flushes and
            // closes the file before the readers below open it by its path.
            std::ofstream(path, std::ios::binary) << f.bytes;
            const auto in_memory = check_sample_tables(bytes(f.bytes));
            ASSERT_FALSE(in_memory);
            EXPECT_TRUE(in_memory.error().message.starts_with(f.refusal)) << in_memory.error().message;
        }
        const auto checked = check_sample_tables_of(path.string());
        ASSERT_FALSE(checked);
        EXPECT_TRUE(checked.error().message.starts_with(f.refusal)) << checked.error().message;
        const auto opened = open_media_input(path.string());
        ASSERT_FALSE(opened);
        // The whole message is compared, not just its start: opening must hand on the check's
        // refusal unchanged, where an error from FFmpeg would read differently.
        EXPECT_EQ(opened.error().message, checked.error().message);
        EXPECT_FALSE(embedded_gps::gpmf::extract_gpmf_gps(path.string()));
        EXPECT_FALSE(embedded_gps::dji_mp4::probe_dji_mp4(path.string()));
        const auto meta = metadata::extract_video_metadata(path.string());
        // The metadata reader returns a plain record and no error, so a refused file shows as one
        // with neither a time nor a place.
        EXPECT_FALSE(meta.creation_time || meta.location);
    }
}

// The check stands before FFmpeg opens the file, and a file FFmpeg writes passes it.
TEST(SampleTables, OpeningAFileChecksItFirst) {
    const auto crafted = test::scratch_dir() / "forty_million.mp4";
    std::ofstream(crafted, std::ios::binary) << mp4_with(box("stsz", full(0, be32(1) + be32(40'000'000))));
    auto refused = open_media_input(crafted.string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("declares 40000000 samples"), std::string::npos) << refused.error().message;

    // A file written by FFmpeg's own muxer is the counterpart to the crafted one: a check that
    // refused everything would pass the first half of this test and fail here.
    const auto real = test::scratch_dir() / "data_track.mp4";
    ASSERT_EQ(test::write_data_tracks(real, {test::DataTrack{"gpmd", "GoPro MET", {{1, 2, 3}, {4, 5}, {6}}}}, "mp4"), "");
    EXPECT_TRUE(check_sample_tables_of(real.string()));
    EXPECT_TRUE(open_media_input(real.string()));
}

// What cameras and editors write passes: the common layouts of MP4 and QuickTime, PCM sound in
// chunks, a movie box at the front, fragments, and a recording cut short in its media data.
TEST(SampleTables, FilesOfEveryCommonLayoutPass) {
    // Both inputs are generated by FFmpeg, so no media files are needed: two seconds at 30
    // pictures a second and 48,000 sound samples a second give 60 pictures and 96,000 sound
    // samples.
    const std::vector<std::string> sources = {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=30:d=2",
                                              "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2"};
    struct Layout {
        // Also the name of the output file, whose extension tells FFmpeg which container to write.
        const char* name;
        std::vector<std::string> args;
    };
    const Layout layouts[] = {
        {"h264_aac.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
        {"faststart.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-movflags", "+faststart"}},
        {"fragmented.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"}},
        {"pcm.mov", {"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
        {"pcm_be.mov", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "pcm_s24be"}},
        {"sound.m4a", {"-vn", "-c:a", "aac"}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const auto path = test::scratch_dir() / l.name;
        // Without -y FFmpeg would not overwrite the output of an earlier run.
        std::vector<std::string> args = {"-v", "error", "-y"};
        // The order matters: FFmpeg applies options to the next file named, so the inputs come
        // first, then the layout's codec and container options, and the output path last.
        args.insert(args.end(), sources.begin(), sources.end());
        args.insert(args.end(), l.args.begin(), l.args.end());
        args.push_back(path.string());
        ASSERT_TRUE(test::run_ffmpeg(args));
        const auto checked = check_sample_tables_of(path.string());
        EXPECT_TRUE(checked) << checked.error().message;
        // Cut short in its media data: the index still speaks of the whole length.
        if (std::string_view(l.name) == "faststart.mp4") {
            // Only this layout is cut, because its movie box stands before the media. Where that
            // box comes last, losing the end of the file would lose the index itself.
            const auto cut = test::scratch_dir() / "cut_short.mp4";
            std::filesystem::copy_file(path, cut, std::filesystem::copy_options::overwrite_existing);
            // Multiplied before dividing, so the integer division rounds only once: 100,000 bytes
            // become 66,666.
            std::filesystem::resize_file(cut, std::filesystem::file_size(path) * 2 / 3);
            const auto short_one = check_sample_tables_of(cut.string());
            EXPECT_TRUE(short_one) << short_one.error().message;
            EXPECT_TRUE(open_media_input(cut.string()));
        }
    }
}

}  // namespace
}  // namespace corvanta::video
