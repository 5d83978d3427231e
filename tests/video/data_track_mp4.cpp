/*
 * Muxes hand-built packets into a file that holds only data streams, then rewrites the bytes the
 * muxer would not write as asked. The first stage sends header, packets and trailer through one
 * libavformat context. The second starts once that context has closed the file: it reads the whole
 * file back, swaps codec tags and encoder text, and saves it only if something was swapped. Each
 * swap keeps its length, so box sizes and offsets stay right.
 */
#include "video/data_track_mp4.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace corvanta::test {

std::string write_data_tracks(const std::filesystem::path& path, const std::vector<DataTrack>& tracks, const std::string& format,
                              const std::vector<std::pair<std::string, std::string>>& metadata) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, format.c_str(), path.c_str()) < 0) return "alloc";
    // Owns the context on each early return below. The output is closed before the context is
    // freed, and pb is still null if the failure came before avio_open.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> ctx(raw, [](AVFormatContext* c) {
        if (c->pb) avio_closep(&c->pb);
        avformat_free_context(c);
    });
    std::optional<std::string> encoder;
    for (const auto& [k, v] : metadata) {
        if (k == "encoder")
            encoder = v;  // the muxer writes its own: patched below
        else
            av_dict_set(&ctx->metadata, k.c_str(), v.c_str(), 0);
    }
    for (const auto& t : tracks) {
        AVStream* s = avformat_new_stream(raw, nullptr);
        s->codecpar->codec_type = AVMEDIA_TYPE_DATA;
        s->codecpar->codec_id = AV_CODEC_ID_BIN_DATA;
        // The 5.1 MOV muxer keeps only "gpmd" among data tags: write that and patch the sample
        // entry afterwards.
        s->codecpar->codec_tag = MKTAG('g', 'p', 'm', 'd');
        s->time_base = AVRational{1, 1000};
        if (t.handler_name) av_dict_set(&s->metadata, "handler_name", t.handler_name->c_str(), 0);
    }
    if (avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "open";
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "strict", "unofficial", 0);
    int rc = avformat_write_header(raw, &opts);
    av_dict_free(&opts);
    if (rc < 0) return "header " + std::to_string(rc);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        std::int64_t at_ms = 0;
        for (std::size_t k = 0; k < tracks[i].packets.size(); ++k) {
            // With durations {500} and three packets, the packets start at 0, 500 and 1500 ms.
            const std::int64_t duration_ms = k < tracks[i].durations_ms.size() ? tracks[i].durations_ms[k] : 1000;
            const auto& bytes = tracks[i].packets[k];
            AVPacket* pkt = av_packet_alloc();
            av_new_packet(pkt, static_cast<int>(bytes.size()));
            if (!bytes.empty()) std::memcpy(pkt->data, bytes.data(), bytes.size());
            pkt->stream_index = static_cast<int>(i);
            // The muxer may replace the requested time base while writing the header, so times are
            // rescaled to the one the stream has now.
            pkt->pts = pkt->dts = av_rescale_q(at_ms, AVRational{1, 1000}, raw->streams[i]->time_base);
            pkt->duration = av_rescale_q(duration_ms, AVRational{1, 1000}, raw->streams[i]->time_base);
            at_ms += duration_ms;
            pkt->flags |= AV_PKT_FLAG_KEY;
            // This call takes over the packet's data even on failure; the emptied packet struct
            // still has to be freed here.
            rc = av_interleaved_write_frame(raw, pkt);
            av_packet_free(&pkt);
            if (rc < 0) return "packet " + std::to_string(rc);
        }
    }
    if (av_write_trailer(raw) < 0) return "trailer";
    // Closes the file, so that the read below sees all of it.
    ctx.reset();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every "gpmd" of the file (media header and sample entry) names the one track.
    bool patched = false;
    // Needs at least one track, and four characters in its tag unless tag_value is set.
    std::uint32_t v = tracks.front().tag_value
                          ? tracks.front().tag_value
                          : MKTAG(tracks.front().tag[0], tracks.front().tag[1], tracks.front().tag[2], tracks.front().tag[3]);
    if (v != MKTAG('g', 'p', 'm', 'd')) {
        // MKTAG keeps the first character in the low byte: 0x04030201 becomes the bytes 01 02 03
        // 04.
        const char want[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        for (std::size_t pos = 0; (pos = bytes.find("gpmd", pos)) != std::string::npos; pos += 4) bytes.replace(pos, 4, want, 4);
        patched = true;
    }
    if (encoder) {
        const std::string ident = LIBAVFORMAT_IDENT;
        if (auto pos = bytes.find(ident); pos != std::string::npos) {
            // A longer name is cut and a shorter one padded with spaces.
            std::string value = encoder->substr(0, ident.size());
            value.resize(ident.size(), ' ');
            bytes.replace(pos, ident.size(), value);
            patched = true;
        }
    }
    if (patched) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return {};
}

}  // namespace corvanta::test
