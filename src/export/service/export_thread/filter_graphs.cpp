/*
 * Builds the FFmpeg filter graphs for an export's video and audio, and opens the decoder and AAC
 * encoder used to re-encode sound. Where this FFmpeg build's format filter lacks color_spaces, the
 * video filter text is first rewritten into scale steps that do the conversion, and thread counts
 * are added last. A source and a sink are then created, the text is parsed between them and the
 * whole graph is validated. The audio setup follows the same pattern and also adds a stream to the
 * output, so it has to run before the output's header is written. Most failures come back as error
 * text with a prefix naming the step.
 */
#include "export/service/export_thread/filter_graphs.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log.h"
#include "export/ffmpeg/input.h"

namespace corvanta::export_::service::export_thread::job {

namespace {

constexpr std::string_view kFilterTarget = "corvanta::export::filter_debug";
constexpr std::string_view kJobTarget = "corvanta::export::service::export_thread::job";

// Running out of memory throws here instead of returning an error, so callers use the graph
// without a null test.
av::FilterGraphPtr alloc_graph() {
    AVFilterGraph* g = avfilter_graph_alloc();
    if (g == nullptr) throw std::bad_alloc();
    return av::FilterGraphPtr(g);
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep and gives an empty string.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The chain's filters as written, between its commas.
std::vector<std::string> chain_pieces(const std::string& spec) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The test is <=, so an empty last piece is kept: "a," gives "a" and "". Joining the pieces
    // with commas therefore restores the text exactly.
    while (start <= spec.size()) {
        // Splits at every comma, quoted or escaped ones included, so a filter's arguments must not
        // contain one.
        const std::size_t comma = spec.find(',', start);
        pieces.push_back(spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

// Logs which of the chain's filters this FFmpeg build has; a missing one explains a parse failure.
void probe_filter_availability(std::string_view spec) {
    std::size_t start = 0;
    while (start <= spec.size()) {
        const std::size_t comma = spec.find(',', start);
        const std::string_view piece =
            spec.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // "scale=1280:720" gives "scale". Without an equals sign, find returns npos and the whole
        // piece is the name.
        const std::string name = trim(piece.substr(0, piece.find('=')));
        if (!name.empty()) {
            const bool found = avfilter_get_by_name(name.c_str()) != nullptr;
            log::event(log::Level::Info, kFilterTarget, "filter availability probe", {{"filter", name}, {"found", found}});
            if (!found)
                log::event(log::Level::Error, kFilterTarget,
                           "FILTER NOT FOUND in this FFmpeg build — this is the likely cause of the parse failure",
                           {{"filter", name}});
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

// Links "in" and "out" around the parsed text. `out_err`/`in_err`/`parse_err` prefix the failures.
ExportResult parse_between(AVFilterGraph* graph, AVFilterContext* src, AVFilterContext* sink, const std::string& spec,
                           const char* out_err, const char* in_err, const char* parse_err, bool log_parse_failure) {
    // The names are from the outside looking in: outputs describes the source's open output, which
    // feeds the chain's first filter, and inputs describes the sink's open input, which takes the
    // chain's result.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // Run on every way out. avfilter_inout_free accepts a pointer that is already null, so it also
    // serves when just one allocation succeeded.
    auto free_io = [&] {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
    };
    if (outputs == nullptr) {
        free_io();
        return encoding_fail(out_err + av::error_text(AVERROR(ENOMEM)));
    }
    if (inputs == nullptr) {
        free_io();
        return encoding_fail(in_err + av::error_text(AVERROR(ENOMEM)));
    }
    // The label must be a copy from FFmpeg's allocator, because avfilter_inout_free frees it. "in"
    // and "out" are the labels the parser assumes for the unlabelled ends of a chain.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    const int r = avfilter_graph_parse_ptr(graph, spec.c_str(), &inputs, &outputs, nullptr);
    // Parsing updates both pointers to whatever links stayed open, so they are freed after success
    // and failure alike.
    free_io();
    if (r < 0) {
        if (log_parse_failure)
            log::event(log::Level::Error, kFilterTarget, "Video filter spec parse FAILED",
                       {{"filter_spec", spec}, {"error", av::error_text(r)}});
        return encoding_fail(parse_err + av::error_text(r));
    }
    return {};
}

bool filter_has_option(const char* filter, const char* option) {
    const AVFilter* f = avfilter_get_by_name(filter);
    if (f == nullptr || f->priv_class == nullptr) return false;
    const AVClass* cls = f->priv_class;
    // av_opt_find expects an object whose first member is a class pointer. With the fake-object
    // flag the address of such a pointer will do, so no filter instance has to be created just to
    // ask.
    return av_opt_find(static_cast<void*>(&cls), option, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

// Value of `key=` inside "a=1:key=v:b=2", empty when absent.
std::string option_value(std::string_view piece, std::string_view key) {
    // The leading colon stops a key from matching the tail of a longer one. It also means that the
    // first argument, right after the filter's equals sign, is not found by name. In
    // "format=yuv420p:color_spaces=bt709:color_ranges=tv", color_spaces gives "bt709".
    const std::string needle = ":" + std::string(key) + "=";
    const std::size_t at = piece.find(needle);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + needle.size();
    const std::size_t end = piece.find(':', start);
    return std::string(piece.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace

// Rewrites without knowing the source: "format=yuv420p:color_spaces=bt709:color_ranges=tv" becomes
// "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p". Where the format filter accepts
// color_spaces itself, the text is returned unchanged.
std::string compatible_filter_spec(const std::string& spec) {
    if (filter_has_option("format", "color_spaces")) return spec;
    std::string out;
    std::size_t start = 0;
    while (start <= spec.size()) {
        const std::size_t comma = spec.find(',', start);
        const std::string piece = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!out.empty()) out += ',';
        if (piece.rfind("format=", 0) == 0 && piece.find(":color_spaces=") != std::string::npos) {
            // 7 is the length of "format=". A colon is sure to follow, because the condition above
            // found ":color_spaces=".
            const std::string pix = piece.substr(7, piece.find(':') - 7);
            const std::string cs = option_value(piece, "color_spaces");
            const std::string range = option_value(piece, "color_ranges");
            out += "scale=out_color_matrix=" + cs + (range.empty() ? "" : ":out_range=" + range) + ",format=" + pix;
        } else {
            out += piece;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

namespace {

// The scale filter's name of a colour matrix, empty where it has none.
std::string_view scale_matrix_name(int colorspace) {
    // An empty result makes the caller leave in_color_matrix out of the scale step.
    switch (colorspace) {
        case AVCOL_SPC_BT709: return "bt709";
        case AVCOL_SPC_FCC: return "fcc";
        case AVCOL_SPC_BT470BG: return "bt470";
        case AVCOL_SPC_SMPTE170M: return "smpte170m";
        case AVCOL_SPC_SMPTE240M: return "smpte240m";
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: return "bt2020";
        default: return {};
    }
}

// The same matrix under the two names the filters use.
bool same_matrix(std::string_view scale_name, std::string_view format_name) {
    if (scale_name == format_name) return true;
    return (scale_name == "bt470" && format_name == "bt470bg") || (scale_name == "bt2020" && format_name == "bt2020nc");
}

}  // namespace

namespace {

// While true, a first resize to the source's own size is kept in the chain. Atomic, so it can be
// changed while another thread builds a graph.
std::atomic<bool> same_size_resize_kept{false};

// "scale=W:H" with nothing but its flags after: the resize the chain makes, of W x H.
bool is_resize_to(std::string_view piece, std::uint32_t width, std::uint32_t height) {
    const std::string size = fmt::format("scale={}:{}", width, height);
    // A prefix test alone would let "scale=1920:1080" match "scale=1920:10800"; the check of the
    // rest rules that out.
    if (piece.rfind(size, 0) != 0) return false;
    const std::string_view rest = piece.substr(size.size());
    // The search from 1 skips the colon before flags. A second colon means another option, such as
    // a matrix, so the step does more than resize.
    return rest.empty() || (rest.rfind(":flags=", 0) == 0 && rest.find(':', 1) == std::string_view::npos);
}

}  // namespace

void set_same_size_resize_kept(bool kept) { same_size_resize_kept = kept; }

// Works like the one-argument form, but uses what is known of the source to avoid extra scaling
// passes. Colour options are added to an earlier resize where possible. For a larger bt709 source,
// "scale=1920:1080,format=yuv420p:color_spaces=bt709:color_ranges=tv" becomes
// "scale=1920:1080:in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p".
std::string compatible_filter_spec(const std::string& spec, const SourceColour& source) {
    if (filter_has_option("format", "color_spaces")) return spec;
    std::vector<std::string> pieces = chain_pieces(spec);
    // A first resize to the size the frames already have changes nothing when no colour step is
    // left without it either (same format, matrix and range): the frames then pass as decoded,
    // instead of through a same-size filter pass that gives them back unchanged.
    if (source.width > 0 && source.height > 0 && pieces.size() > 1 && !same_size_resize_kept &&
        is_resize_to(pieces.front(), source.width, source.height)) {
        // The extra 1 skips the comma, which exists because there is more than one piece.
        const std::size_t cut = pieces.front().size() + 1;
        // Tries the chain without the resize. A 1920x1080 yuv420p source, bt709 and limited range,
        // with "scale=1920:1080" before a matching format step, comes out as "format=yuv420p"
        // alone.
        std::string without = compatible_filter_spec(spec.substr(cut), source);
        // If the shorter chain still scales somewhere, dropping the resize is given up: the loop
        // below works on the full chain, where that resize can carry the colour options.
        const bool scales = without.rfind("scale=", 0) == 0 || without.find(",scale=") != std::string::npos;
        if (!scales) return without;
    }
    const std::string_view in_matrix = scale_matrix_name(source.colorspace);
    std::vector<std::string> out;
    for (const auto& piece : pieces) {
        // Only format steps that name color_spaces are rewritten; everything else is copied as
        // written.
        if (piece.rfind("format=", 0) != 0 || piece.find(":color_spaces=") == std::string::npos) {
            out.push_back(piece);
            continue;
        }
        const std::string pix = piece.substr(7, piece.find(':') - 7);
        const std::string cs = option_value(piece, "color_spaces");
        const std::string range = option_value(piece, "color_ranges");
        // The source's matrix only while the frames are as decoded: after tone mapping they carry
        // the matrix the tone mapper gave them.
        const bool as_decoded = std::all_of(out.begin(), out.end(), [](const std::string& p) {
            // A format step is not on this list, so after an earlier rewritten one in_color_matrix
            // is left out too.
            return p.rfind("scale=", 0) == 0 || p.rfind("crop=", 0) == 0 || p.rfind("pad=", 0) == 0 || p == "hflip" ||
                   p == "vflip" || p.rfind("transpose=", 0) == 0;
        });
        std::string colour;
        if (!in_matrix.empty() && as_decoded) colour += fmt::format("in_color_matrix={}:", in_matrix);
        colour += "out_color_matrix=" + cs + (range.empty() ? "" : ":out_range=" + range);
        // Flips, quarter turns, cuts and black bars between the resize and here keep the colours as
        // they are (a bar's black is the same in every matrix), so a fitted picture is scaled once.
        auto resize = std::find_if(out.rbegin(), out.rend(), [](const std::string& p) { return p.rfind("scale=", 0) == 0; });
        // resize is a reverse iterator to the last scale step, so this range covers what comes
        // after it. With no scale step it is the whole chain so far, and an empty range counts as
        // true.
        const bool only_moves = std::all_of(out.rbegin(), resize, [](const std::string& p) {
            return p == "hflip" || p == "vflip" || p.rfind("transpose=", 0) == 0 || p.rfind("crop=", 0) == 0 ||
                   (p.rfind("pad=", 0) == 0 && p.ends_with(":color=black"));
        });
        if (resize != out.rend() && only_moves) {
            *resize += ":" + colour;
        } else {
            // An unknown name gives AV_PIX_FMT_NONE, which can never count as unchanged, so the
            // scale step is then kept.
            const AVPixelFormat wanted = av_get_pix_fmt(pix.c_str());
            // A separate scale step is left out only when nothing has resized the picture and
            // format, matrix and range already match. Range 1 is FFmpeg's limited range, called
            // "tv" in filter text; a step that names no range accepts whatever the source has.
            const bool unchanged = resize == out.rend() && only_moves && wanted != AV_PIX_FMT_NONE && source.pix_fmt == wanted &&
                                   same_matrix(in_matrix, cs) && (range.empty() || (range == "tv" && source.range == 1));
            if (!unchanged) out.push_back("scale=" + colour);
        }
        out.push_back("format=" + pix);
    }
    return fmt::format("{}", fmt::join(out, ","));
}

std::string compatible_buffer_args(const VideoFilterGraphInputs& in) {
    // A buffer filter without the colorspace option would reject the longer text and could not be
    // created, so colorspace and range are dropped for it.
    if (filter_has_option("buffer", "colorspace")) return video_buffer_args(in);
    return fmt::format("video_size={}x{}:pix_fmt={}:time_base={}/{}:pixel_aspect=1/1", in.source_width, in.source_height,
                       in.buffer_pix_fmt, in.time_base.num, in.time_base.den);
}

std::string video_buffer_args(const VideoFilterGraphInputs& in) {
    // Pixels are declared square whatever the source says, so later filters see no other aspect
    // ratio.
    return fmt::format("video_size={}x{}:pix_fmt={}:time_base={}/{}:pixel_aspect=1/1:colorspace={}:range={}", in.source_width,
                       in.source_height, in.buffer_pix_fmt, in.time_base.num, in.time_base.den, in.colorspace, in.range);
}

// Half the hardware threads, from 1 to 8: 6 gives 3 and 32 gives 8. hardware_concurrency may
// return 0 when the count is unknown, which ends as 1.
unsigned default_scale_threads() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u); }

std::string threaded_scale_spec(const std::string& spec, unsigned threads) {
    // FFmpeg's resize runs on one thread unless its scaler is given more; its slices are scaled
    // alike whichever thread takes them.
    static const bool takes_threads = [] {
        // Worked out at the first call and kept, as the loaded FFmpeg does not change while the
        // program runs.
        const AVFilter* f = avfilter_get_by_name("scale");
        if (f == nullptr || f->priv_class == nullptr) return false;
        const AVClass* cls = f->priv_class;
        // The option belongs to the scaler that the filter wraps, not to the filter's own class,
        // so child classes are searched as well.
        return av_opt_find(static_cast<void*>(&cls), "threads", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ | AV_OPT_SEARCH_CHILDREN) !=
               nullptr;
    }();
    if (threads <= 1 || !takes_threads) return spec;
    std::vector<std::string> pieces = chain_pieces(spec);
    // With 4 threads, "scale=1280:720" becomes "scale=1280:720:threads=4". A step that already
    // sets its thread count keeps it, and filters other than scale are left alone.
    for (auto& piece : pieces)
        if (piece.rfind("scale=", 0) == 0 && piece.find(":threads=") == std::string::npos)
            piece += fmt::format(":threads={}", threads);
    return fmt::format("{}", fmt::join(pieces, ","));
}

std::string effective_filter_spec(const VideoFilterGraphInputs& in) {
    // The source description is filled by position, so these values must follow the field order of
    // SourceColour.
    return compatible_filter_spec(in.filter_spec,
                                  {in.buffer_pix_fmt, in.colorspace, in.range, in.source_width, in.source_height});
}

// Builds a graph ready for frames, or returns the first failure. The source and sink contexts
// belong to the graph, so an early return frees them along with it.
ExportOutcome<av::FilterGraphPtr> build_video_filter_graph(const VideoFilterGraphInputs& in) {
    av::FilterGraphPtr graph = alloc_graph();
    // Before the first filter is added: the graph starts its slice threads with it.
    if (in.graph_threads > 0) graph->nb_threads = in.graph_threads;
    // Arguments and filter text are both fitted to this FFmpeg build before any filter is created
    // from them.
    const std::string args = compatible_buffer_args(in);
    const std::string spec = effective_filter_spec(in);

    const AVFilter* buffer = avfilter_get_by_name("buffer");
    if (buffer == nullptr) return encoding_fail("FFmpeg 'buffer' filter not available - reinstall FFmpeg");
    AVFilterContext* src = nullptr;
    if (int r = avfilter_graph_create_filter(&src, buffer, "in", args.c_str(), nullptr, graph.get()); r < 0)
        return encoding_fail("Failed to add buffer filter: " + av::error_text(r));
    const AVFilter* buffersink = avfilter_get_by_name("buffersink");
    if (buffersink == nullptr) return encoding_fail("FFmpeg 'buffersink' filter not available - reinstall FFmpeg");
    AVFilterContext* sink = nullptr;
    if (int r = avfilter_graph_create_filter(&sink, buffersink, "out", nullptr, nullptr, graph.get()); r < 0)
        return encoding_fail("Failed to add buffersink filter: " + av::error_text(r));

    // Logged before parsing, so the text is on record if parsing fails. It shows the chain without
    // the thread counts, which are added in the parse call.
    if (in.announce) {
        log::event(log::Level::Info, kFilterTarget, "About to parse video filter spec",
                   {{"filter_spec", spec},
                    {"buffer_args", args},
                    {"use_yuv422_filter", in.use_yuv422_filter},
                    {"source", fmt::format("{}x{}", in.source_width, in.source_height)}});
        probe_filter_availability(spec);
    }

    // Thread counts go on only after the rewrite, because is_resize_to accepts nothing but flags
    // behind the size and would no longer recognise a resize.
    if (auto r = parse_between(
            graph.get(), src, sink, threaded_scale_spec(spec, in.scale_threads),
            "Failed to get filter output: ", "Failed to get filter input: ", "Failed to parse filter spec: ", in.announce);
        !r)
        return tl::unexpected(r.error());
    // Links are checked and formats agreed between neighbouring filters here; frames can be sent
    // only after this succeeds.
    if (int r = avfilter_graph_config(graph.get(), nullptr); r < 0)
        return encoding_fail("Failed to validate filter graph: " + av::error_text(r));
    if (in.announce) log::event(log::Level::Info, kFilterTarget, "Video filter graph validated", {{"filter_spec", spec}});
    return graph;
}

std::string audio_filter_text(float volume, int sample_rate) {
    char buf[64];
    // to_chars ignores the locale. A decimal comma would be read as the end of the volume filter.
    // Fixed notation keeps exponents out, and 64 characters hold any finite float: 0.5 gives "0.5"
    // and 1.0 gives "1".
    auto res = std::to_chars(buf, buf + sizeof buf, volume, std::chars_format::fixed);
    std::string v(buf, res.ptr);
    // Sample format and layout must stay in step with the encoder settings in
    // setup_audio_reencode, which takes the graph's frames as they come. Volume 0.5 at 48000 Hz
    // gives "volume=0.5,aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo".
    return fmt::format("volume={},aformat=sample_fmts=fltp:sample_rates={}:channel_layouts=stereo", v, sample_rate);
}

std::string audio_layout_text(std::uint64_t channel_mask, int channels) {
    // A known layout is passed as its mask in hex, so plain stereo becomes "0x3". Zero means that
    // no mask is known.
    if (channel_mask != 0) return fmt::format("0x{:x}", channel_mask);
    return channels == 1 ? "mono" : "stereo";
}

// Prepares decoder, filter graph and encoder in that order, because each takes its settings from
// the one before. The three belong to the returned value, while the new stream belongs to the
// output context.
ExportOutcome<AudioReencode> setup_audio_reencode(AVFormatContext* input, int audio_stream_index, float volume,
                                                  AVFormatContext* output) {
    if (audio_stream_index < 0 || static_cast<unsigned>(audio_stream_index) >= input->nb_streams)
        return encoding_fail("Audio stream not found");
    AVStream* in_stream = input->streams[audio_stream_index];
    const AVCodecParameters* par = in_stream->codecpar;

    AudioReencode out;
    out.input_stream_index = audio_stream_index;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (decoder == nullptr) return encoding_fail("No decoder for audio codec " + av::codec_id_name(par->codec_id));
    out.decoder.reset(avcodec_alloc_context3(decoder));
    if (!out.decoder) return encoding_fail("Failed to set audio decoder params: " + av::error_text(AVERROR(ENOMEM)));
    // Has to happen before the decoder is opened: codecs such as AAC read the setup bytes stored
    // in the container at that point.
    if (int r = avcodec_parameters_to_context(out.decoder.get(), par); r < 0)
        return encoding_fail("Failed to set audio decoder params: " + av::error_text(r));
    if (int r = avcodec_open2(out.decoder.get(), decoder, nullptr); r < 0)
        return encoding_fail("Failed to open audio decoder: " + av::error_text(r));
    if (out.decoder->codec_type != AVMEDIA_TYPE_AUDIO)
        return encoding_fail("Failed to open audio decoder: " + av::error_text(AVERROR_INVALIDDATA));
    // Gives the decoder the unit of the packet timestamps, which it needs to shift them when it
    // trims samples.
    out.decoder->pkt_timebase = in_stream->time_base;
    AVCodecContext* dec = out.decoder.get();
    const char* fmt_name = av_get_sample_fmt_name(dec->sample_fmt);
    log::event(log::Level::Info, kJobTarget, "Audio decoder opened for re-encode",
               {{"rate", dec->sample_rate}, {"format", fmt_name ? fmt_name : "none"}, {"channels", dec->ch_layout.nb_channels}});

    // The mask member of the union is valid only for native order; with other orders it may hold
    // something else, so 0 is passed on.
    const std::uint64_t mask = dec->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? dec->ch_layout.u.mask : 0;
    // The source uses the input stream's time base, so decoded frames can enter the graph with
    // their timestamps unchanged.
    const std::string args = fmt::format("time_base={}/{}:sample_rate={}:sample_fmt={}:channel_layout={}",
                                         in_stream->time_base.num, in_stream->time_base.den, dec->sample_rate,
                                         fmt_name ? fmt_name : "none", audio_layout_text(mask, dec->ch_layout.nb_channels));

    out.graph = alloc_graph();
    const AVFilter* abuffer = avfilter_get_by_name("abuffer");
    if (abuffer == nullptr) return encoding_fail("FFmpeg 'abuffer' filter not available");
    AVFilterContext* src = nullptr;
    if (int r = avfilter_graph_create_filter(&src, abuffer, "in", args.c_str(), nullptr, out.graph.get()); r < 0)
        return encoding_fail("Failed to add abuffer filter: " + av::error_text(r));
    const AVFilter* abuffersink = avfilter_get_by_name("abuffersink");
    if (abuffersink == nullptr) return encoding_fail("FFmpeg 'abuffersink' filter not available");
    AVFilterContext* sink = nullptr;
    if (int r = avfilter_graph_create_filter(&sink, abuffersink, "out", nullptr, nullptr, out.graph.get()); r < 0)
        return encoding_fail("Failed to add abuffersink filter: " + av::error_text(r));
    const std::string spec = audio_filter_text(volume, dec->sample_rate);
    if (auto r = parse_between(out.graph.get(), src, sink, spec,
                               "Audio filter output error: ", "Audio filter input error: ", "Audio filter parse error: ", false);
        !r)
        return tl::unexpected(r.error());
    if (int r = avfilter_graph_config(out.graph.get(), nullptr); r < 0)
        return encoding_fail("Audio filter validation error: " + av::error_text(r));
    // AAC takes 1024 samples per frame, while decoders may hand out other sizes. The sink regroups
    // them, and only the last frame may be shorter. Set after configuration, once the sink is
    // linked.
    av_buffersink_set_frame_size(sink, 1024);
    log::event(log::Level::Info, kJobTarget, "Audio filter graph validated", {{"filter_spec", spec}});

    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    if (aac == nullptr) return encoding_fail("AAC encoder not available");
    out.encoder.reset(avcodec_alloc_context3(aac));
    if (!out.encoder) return encoding_fail("Failed to get AAC encoder: " + av::error_text(AVERROR(ENOMEM)));
    AVCodecContext* enc = out.encoder.get();
    // The same rate as the filter text asks for, so this chain changes no sample rate.
    enc->sample_rate = dec->sample_rate;
    // One tick per sample: each full frame moves the timestamp on by 1024.
    enc->time_base = AVRational{1, dec->sample_rate};
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc->bit_rate = 192000;
    av_channel_layout_uninit(&enc->ch_layout);
    enc->ch_layout = AVChannelLayout AV_CHANNEL_LAYOUT_STEREO;
    // Formats such as MP4 keep the codec setup once in the file header instead of in the packets.
    // The flag must be set before the encoder is opened, which is when that data is made.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(enc, aac, nullptr); r < 0) return encoding_fail("Failed to open AAC encoder: " + av::error_text(r));

    // Added only once the encoder is open, so the earlier failures leave the output without an
    // extra stream.
    AVStream* st = avformat_new_stream(output, aac);
    if (st == nullptr) return encoding_fail("Failed to add audio stream: " + av::error_text(AVERROR(ENOMEM)));
    // Copied after opening, so the codec setup data the encoder has just produced reaches the
    // stream.
    if (int r = avcodec_parameters_from_context(st->codecpar, enc); r < 0)
        return encoding_fail("Failed to add audio stream: " + av::error_text(r));
    // Only a request: the muxer may choose another time base when it writes the header, so packets
    // have to be rescaled to the stream's value as it stands afterwards.
    st->time_base = enc->time_base;
    out.output_stream_index = st->index;
    return out;
}

}  // namespace corvanta::export_::service::export_thread::job
