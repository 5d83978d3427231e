// Peak memory and wall time of the software encoders at 4K: a short 720p clip decoded, scaled to
// 3840x2160 and encoded with the options our export gives a first export (Ultra4K, the top quality
// tier), then with variants of the encoder's thread count and lookahead. Each encode runs in a
// process of its own (its peak is the child's maximum resident size); the variants take turns in
// each round, the first one moving on by one every round, so no variant always meets another's
// leftovers. Prints per run and, at the end, the median over the rounds with the machine's load.
// The luma PSNR (from the encoder's own closing summary) and the bit rate show the quality stays the
// same kind.
// Usage: bench_encoder_memory rounds [h264|h265|both|h264-pair] [work folder] ("h264-pair": ours and
// the settings before, for many rounds)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "bench/machine_load.h"
#include "export/export_job.h"
#include "export/service/export_thread/output_container.h"

namespace {

using namespace corvanta;
using namespace corvanta::export_;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace job_ns = export_::service::export_thread::job;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

struct Variant {
    std::string label;
    std::string encoder;  // libx264 or libx265
    std::string threads;  // "threads" option; empty keeps ours
    std::string params;   // appended to the encoder's own parameter string; "=" replaces ours
};

struct Outcome {
    double peak_mb = 0;
    double seconds = 0;
    double mbit_per_s = 0;
    double psnr_y = 0;
    bool ok = false;
};

// Our options for a first export, with the variant's changes.
job_ns::OptionList options_for(const Variant& v, double fps) {
    ExportJob job;
    job.format = v.encoder == "libx265" ? ExportFormat::Mp4H265 : ExportFormat::Mp4H264;
    job.resolution = ExportResolution::uhd2160();
    job.quality_tier = 2;
    const auto settings = job_ns::encoder_settings(v.encoder, job, kWidth, kHeight, fps);
    job_ns::OptionList opts = job_ns::encoder_option_list(v.encoder, job, settings);
    const std::string key = v.encoder == "libx265" ? "x265-params" : "x264-params";
    if (!v.params.empty()) {
        auto it = std::find_if(opts.begin(), opts.end(), [&](const auto& o) { return o.first == key; });
        const bool replace = v.params.front() == '=';
        const std::string text = replace ? v.params.substr(1) : v.params;
        if (it == opts.end())
            opts.emplace_back(key, text);
        else
            it->second = replace ? text : it->second + ":" + text;
    }
    if (!v.threads.empty()) opts.emplace_back("threads", v.threads);
    return opts;
}

// The luma PSNR from an encoder's closing summary: x264's "PSNR Mean Y:46.1", x265's "Global PSNR: 45.3".
double psnr_from_log(const fs::path& log) {
    std::FILE* f = std::fopen(log.c_str(), "r");
    if (!f) return 0;
    char line[1024];
    double psnr = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (const char* at = std::strstr(line, "PSNR Mean Y:")) psnr = std::atof(at + 12);
        if (const char* at = std::strstr(line, "Global PSNR:")) psnr = std::atof(at + 12);
    }
    std::fclose(f);
    return psnr;
}

// The child: decode, scale, encode; writes "bytes frames fps" to fd.
int encode_child(const fs::path& clip, const Variant& v, int fd) {
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, clip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(in, nullptr) < 0) return 2;
    const int vs = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vs < 0) return 2;
    const AVStream* stream = in->streams[vs];
    const AVCodec* dcodec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(dcodec);
    avcodec_parameters_to_context(dec, stream->codecpar);
    if (avcodec_open2(dec, dcodec, nullptr) < 0) return 2;
    const double fps = av_q2d(stream->avg_frame_rate);

    const AVCodec* ecodec = avcodec_find_encoder_by_name(v.encoder.c_str());
    if (!ecodec) return 3;
    AVCodecContext* enc = avcodec_alloc_context3(ecodec);
    const auto settings = job_ns::encoder_settings(v.encoder, ExportJob{}, kWidth, kHeight, fps);
    enc->width = kWidth;
    enc->height = kHeight;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->color_primaries = AVCOL_PRI_BT709;
    enc->color_trc = AVCOL_TRC_BT709;
    enc->colorspace = AVCOL_SPC_BT709;
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->framerate = AVRational{settings.frame_rate.num, settings.frame_rate.den};
    enc->time_base = AVRational{settings.time_base.num, settings.time_base.den};
    enc->gop_size = settings.gop_size;
    enc->flags |= AV_CODEC_FLAG_PSNR | AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* dict = nullptr;
    for (const auto& [k, val] : options_for(v, fps)) av_dict_set(&dict, k.c_str(), val.c_str(), 0);
    if (avcodec_open2(enc, ecodec, &dict) < 0) return 3;
    av_dict_free(&dict);

    SwsContext* sws = nullptr;
    AVFrame* big = av_frame_alloc();
    big->format = AV_PIX_FMT_YUV420P;
    big->width = kWidth;
    big->height = kHeight;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    std::int64_t bytes = 0, frames = 0, pts = 0;
    const auto drain = [&] {
        while (avcodec_receive_packet(enc, pkt) == 0) {
            bytes += pkt->size;
            ++frames;
            av_packet_unref(pkt);
        }
    };
    const auto feed = [&](AVFrame* f) {
        if (!sws)
            sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                 SWS_BICUBIC, nullptr, nullptr, nullptr);
        // A new picture each time: the encoder keeps its input until it has coded it.
        av_frame_unref(big);
        big->format = AV_PIX_FMT_YUV420P;
        big->width = kWidth;
        big->height = kHeight;
        av_frame_get_buffer(big, 0);
        sws_scale(sws, f->data, f->linesize, 0, f->height, big->data, big->linesize);
        big->pts = pts++;
        avcodec_send_frame(enc, big);
        drain();
    };
    while (av_read_frame(in, pkt) >= 0) {
        if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) == 0) {
            av_packet_unref(pkt);
            while (avcodec_receive_frame(dec, frame) == 0) feed(frame);
        } else {
            av_packet_unref(pkt);
        }
    }
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, frame) == 0) feed(frame);
    avcodec_send_frame(enc, nullptr);
    drain();
    avcodec_free_context(&enc);  // the encoder prints its summary, with the PSNR, as it closes
    const std::string line = fmt::format("{} {} {}\n", bytes, frames, fps);
    if (write(fd, line.data(), line.size()) < 0) return 4;
    return 0;
}

Outcome run_one(const fs::path& clip, const Variant& v, const fs::path& log) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {};
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fd[0]);
        // The encoders' own log (x265 writes to standard error itself) goes to a file of its own.
        if (std::FILE* err = std::freopen(log.c_str(), "w", stderr); !err) _exit(5);
        av_log_set_level(AV_LOG_INFO);
        const int code = encode_child(clip, v, pipe_fd[1]);
        std::fflush(stderr);
        _exit(code);
    }
    close(pipe_fd[1]);
    char buf[256] = {};
    std::size_t got = 0;
    for (ssize_t n; (n = read(pipe_fd[0], buf + got, sizeof buf - 1 - got)) > 0;) got += static_cast<std::size_t>(n);
    close(pipe_fd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Outcome o;
    o.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    o.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    long long bytes = 0, frames = 0;
    double fps = 0;
    o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(buf, "%lld %lld %lf", &bytes, &frames, &fps) == 3 &&
           frames > 0;
    if (o.ok) {
        o.mbit_per_s = static_cast<double>(bytes) * 8.0 / (static_cast<double>(frames) / fps) / 1e6;
        o.psnr_y = psnr_from_log(log);
    }
    return o;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string which = argc > 2 ? argv[2] : "h264";
    const fs::path dir = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "bench_encoder_memory";
    fs::create_directories(dir);
    const fs::path clip = dir / "clip_720p30_10s.mp4";
    if (!fs::exists(clip)) {
        const std::string cmd = fmt::format(
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=10 -c:v libx264 "
            "-preset veryfast -pix_fmt yuv420p '{}'",
            clip.string());
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    std::vector<Variant> variants;
    // "threads" 0 is x264's own choice (three per two cores); "=" replaces our parameter string.
    const Variant before{"x264 before: own threads, lookahead 50", "libx264", "0", "=lookahead-threads=4"};
    if (which == "h264" || which == "both") {
        variants.push_back({"x264 ours", "libx264", "", ""});
        variants.push_back(before);
        variants.push_back({"x264 own threads, lookahead 20", "libx264", "0", ""});
        variants.push_back({"x264 threads 16, lookahead 50", "libx264", "16", "=lookahead-threads=4"});
        variants.push_back({"x264 threads 8, lookahead 20", "libx264", "8", ""});
        variants.push_back({"x264 threads 12, lookahead 20", "libx264", "12", ""});
        variants.push_back({"x264 ours, sync-lookahead 0", "libx264", "", "sync-lookahead=0"});
    }
    if (which == "h264-pair") {
        variants.push_back({"x264 ours", "libx264", "", ""});
        variants.push_back(before);
    }
    if (which == "h265" || which == "both") {
        variants.push_back({"x265 ours", "libx265", "", ""});
        variants.push_back({"x265 frame-threads 2", "libx265", "", "frame-threads=2"});
        variants.push_back({"x265 rc-lookahead 15", "libx265", "", "rc-lookahead=15"});
    }
    if (variants.empty()) {
        std::fprintf(stderr, "usage: bench_encoder_memory rounds [h264|h265|both|h264-pair] [work folder]\n");
        return 2;
    }
    std::printf("clip %s, %d cores, %d rounds\n", clip.filename().c_str(), static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)),
                rounds);
    std::vector<std::vector<Outcome>> results(variants.size());
    std::vector<double> loads;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(r)) % variants.size();
            loads.push_back(bench::load_one());
            const Outcome o = run_one(clip, variants[i], dir / "encoder.log");
            std::printf("round %d  %-34s %s peak %6.0f MB  %6.1f s  %6.1f Mbit/s  PSNR-Y %.2f dB  load %s\n", r + 1,
                        variants[i].label.c_str(), o.ok ? "  " : "!!", o.peak_mb, o.seconds, o.mbit_per_s, o.psnr_y,
                        bench::load_average().c_str());
            std::fflush(stdout);
            if (o.ok) results[i].push_back(o);
        }
    }
    std::printf("\nmedians over %d rounds (load %.0f to %.0f, median %.0f)\n", rounds,
                *std::min_element(loads.begin(), loads.end()), *std::max_element(loads.begin(), loads.end()), median(loads));
    std::printf("%-34s %9s %9s %10s %9s\n", "variant", "peak MB", "seconds", "Mbit/s", "PSNR-Y");
    for (std::size_t i = 0; i < variants.size(); ++i) {
        std::vector<double> peak, secs, rate, psnr;
        for (const auto& o : results[i]) {
            peak.push_back(o.peak_mb);
            secs.push_back(o.seconds);
            rate.push_back(o.mbit_per_s);
            psnr.push_back(o.psnr_y);
        }
        std::printf("%-34s %9.0f %9.1f %10.1f %9.2f\n", variants[i].label.c_str(), median(peak), median(secs), median(rate),
                    median(psnr));
    }
    return 0;
}
