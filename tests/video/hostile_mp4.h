#pragma once
// MP4 files of a few hundred bytes that declare far more samples than they hold, each in a box
// order the readers once let through: for the sample-table check's tests, the hostile-input bench
// and the fuzz target's seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace corvanta::test::hostile_mp4 {

inline std::string be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string box(const char* type, const std::string& payload) {
    return be32(static_cast<std::uint32_t>(8 + payload.size())) + type + payload;
}
// A box whose size field claims `claimed` bytes, whatever it holds.
inline std::string box_claiming(const char* type, std::uint32_t claimed, const std::string& payload) {
    return be32(claimed) + type + payload;
}
inline std::string full(std::uint32_t version_flags, const std::string& rest) { return be32(version_flags) + rest; }

inline std::string ftyp() { return box("ftyp", "isom" + be32(0) + "isommp41"); }

// A metadata track (handler `meta`) of `samples` samples of one byte each, in one chunk.
inline std::string meta_tables(std::uint32_t samples) {
    return box("stsd", full(0, be32(1) + box("gpmd", std::string(6, '\0') + be16(1)))) +
           box("stts", full(0, be32(1) + be32(samples) + be32(1))) +
           box("stsc", full(0, be32(1) + be32(1) + be32(samples) + be32(1))) + box("stsz", full(0, be32(1) + be32(samples))) +
           box("stco", full(0, be32(1) + be32(64)));
}

// A track of `handler` whose sample table box is `stbl` (written as given).
inline std::string trak(const char* handler, const std::string& stbl) {
    const std::string hdlr = box("hdlr", full(0, be32(0) + handler + std::string(12, '\0') + "track" + std::string(1, '\0')));
    const std::string mdhd = box("mdhd", full(0, be32(0) + be32(0) + be32(8000) + be32(8000) + be32(0)));
    return box("trak", box("tkhd", full(3, std::string(80, '\0'))) + box("mdia", mdhd + hdlr + box("minf", stbl)));
}
inline std::string moov(const std::string& traks) {
    return box("moov", box("mvhd", full(0, be32(0) + be32(0) + be32(1000) + be32(1000) + std::string(80, '\0'))) + traks);
}
inline std::string mdat(std::size_t bytes = 64) { return box("mdat", std::string(bytes, '\0')); }

// Forty million samples of one byte in a movie box of a few hundred.
inline std::string forty_million_samples() { return moov(trak("meta", box("stbl", meta_tables(40'000'000)))); }

// A 16-bit mono PCM track within its boxes whose one sample-to-chunk run puts 2^31 - 1 samples in
// each of 20 chunks: FFmpeg reads such audio in pieces of 1,024 samples, 42 million of them.
inline std::string pcm_chunks_of_two_billion() {
    const std::string sowt = box("sowt", std::string(6, '\0') + be16(1) + be16(0) + be16(0) + be32(0) + be16(1) + be16(16) +
                                             be16(0) + be16(0) + be32(8000u << 16));
    std::string offsets;
    for (int i = 0; i < 20; ++i) offsets += be32(64);
    const std::string stbl =
        box("stbl", box("stsd", full(0, be32(1) + sowt)) + box("stts", full(0, be32(1) + be32(1) + be32(1))) +
                        box("stsc", full(0, be32(1) + be32(1) + be32(0x7fffffff) + be32(1))) +
                        box("stsz", full(0, be32(2) + be32(1))) + box("stco", full(0, be32(20) + offsets)));
    return moov(trak("soun", stbl));
}

struct Crafted {
    const char* name;
    std::string bytes;
    const char* refusal;  // how the check's answer starts
};

// Each file ends with a little media data, as a recording does.
inline std::vector<Crafted> crafted() {
    const std::string forty = forty_million_samples();
    // The same movie box claiming 1,000 bytes more than the file has.
    std::string past_end = forty;
    past_end.replace(0, 4, be32(static_cast<std::uint32_t>(forty.size() + 1000 + 8 + 64)));
    // A sample size table claiming more than its sample table box holds, as its last box.
    std::string tables = meta_tables(40'000'000);
    const auto stsz = tables.find("stsz") - 4;
    const std::string sizes = tables.substr(stsz, 20);
    tables.erase(stsz, 20);
    tables += box_claiming("stsz", 4096, sizes.substr(8));
    return {
        {"junk_before_moov.mp4", box("junk", "") + forty + mdat(), "The file's stsz box declares 40000000 samples"},
        {"udta_before_moov.mp4", box("udta", "") + forty + mdat(), "The file's stsz box declares 40000000 samples"},
        {"moov_past_end.mp4", ftyp() + past_end + mdat(), "The file's moov box runs past the end of the file"},
        {"stsz_past_stbl.mp4", ftyp() + moov(trak("meta", box("stbl", tables))) + mdat(),
         "The file's stsz box runs past the end of its stbl box"},
        {"pcm_stsc_2g_x20.mp4", ftyp() + pcm_chunks_of_two_billion() + mdat(),
         "The file's stsc box declares 2147483647 samples a chunk over 20 chunks"},
    };
}

}  // namespace corvanta::test::hostile_mp4
