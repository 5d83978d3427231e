/*
 * Runs the continuous audio track on a worker thread fed by a queue of steps. start() moves the
 * encoder into the thread, ask() queues a step, and run() takes the steps one by one, sending on
 * the packets each one made and then a Reached mark with the same before_frame. A clip has to be
 * opened before it is advanced or finished, and the track is finished last. The first failing step
 * ends the thread; finish() closes the queue, joins and hands out the stored result.
 */
#include "export/service/continuous_audio/audio_track_thread.h"

#include <string>
#include <system_error>
#include <utility>

#include "core/log.h"
#include "core/thread_setup.h"

namespace corvanta::export_::service::continuous_audio {

namespace {
constexpr const char* kTarget = "corvanta::export::service::continuous_audio";
}

// `clips` is captured by reference, so the vector must outlive the thread and stay unchanged while
// it runs.
ExportOutcome<std::unique_ptr<AudioTrackThread>> AudioTrackThread::start(
    ContinuousAudioEncoder encoder, const std::vector<ExportClip>& clips, std::shared_ptr<std::atomic<bool>> cancel,
    std::shared_ptr<std::atomic<bool>> pause, Sender<AudioTrackItem> out, std::function<void()> before_step) {
    std::unique_ptr<AudioTrackThread> t(new AudioTrackThread());
    t->cancel_ = std::move(cancel);
    t->pause_ = std::move(pause);
    t->before_step_ = std::move(before_step);
    // Read before the encoder is moved into the thread, so that the getters need no access to it
    // later.
    t->stream_index_ = encoder.stream_index();
    t->sample_rate_ = encoder.sample_rate();
    auto [tx, rx] = make_pipe<AudioTrackStep>(0);
    t->steps_ = std::move(tx);
    try {
        t->thread_ =
            std::thread([self = t.get(), e = std::move(encoder), &clips, r = std::move(rx), o = std::move(out)]() mutable {
                prepare_current_thread("export-audio");
                self->run(std::move(e), clips, std::move(r), std::move(o));
            });
    } catch (const std::system_error& e) {
        // No thread exists here, so destroying `t` finds nothing to join.
        return encoding_fail(std::string("Failed to spawn export audio thread: ") + e.what());
    }
    return t;
}

// The thread works through a raw pointer to this object, so it must be joined before the members
// go.
AudioTrackThread::~AudioTrackThread() { (void)finish(); }

bool AudioTrackThread::ask(AudioTrackStep step) const { return steps_.send(std::move(step)); }

ExportResult AudioTrackThread::finish() {
    // Closing the queue has to come before the join: run() waits in recv() and leaves its loop
    // once no step can come. result_ is read after the join, when the thread can no longer write
    // it.
    steps_.reset();
    if (thread_.joinable()) thread_.join();
    return result_;
}

void AudioTrackThread::run(ContinuousAudioEncoder encoder, const std::vector<ExportClip>& clips, Receiver<AudioTrackStep> steps,
                           Sender<AudioTrackItem> out) {
    // The packets a step makes land here first, then go out tagged with the frame they precede.
    auto [made_tx, made_rx] = make_pipe<PipelineMessage>(0);
    std::optional<ClipAudioSource> clip;
    bool track_finished = false;
    while (auto step = steps.recv()) {
        if (before_step_) before_step_();
        AudioPacketContext ctx = step->context;
        // Whatever the asker put in these two fields is replaced: packets go to the local pipe
        // first.
        ctx.cancel = cancel_.get();
        ctx.frames = &made_tx;
        ExportResult r;
        switch (step->kind) {
            case AudioTrackStep::Kind::OpenClip: {
                if (step->clip_index >= clips.size()) {
                    r = encoding_fail("audio track asked for a clip the export does not have");
                    break;
                }
                auto src = ClipAudioSource::open(encoder, step->clip_index, clips[step->clip_index]);
                if (!src) {
                    r = tl::unexpected(src.error());
                    break;
                }
                clip = std::move(*src);
                break;
            }
            case AudioTrackStep::Kind::Advance:
            case AudioTrackStep::Kind::FinishClip: {
                // After FinishTrack the encoder has been moved away, so the track cannot be
                // advanced any more.
                if (!clip || track_finished) {
                    r = encoding_fail("audio track advanced without an open clip");
                    break;
                }
                const bool last = step->kind == AudioTrackStep::Kind::FinishClip;
                auto done = last ? clip->finish_at(encoder, step->target, *cancel_, *pause_, ctx)
                                 : clip->advance_to(encoder, step->target, *cancel_, *pause_, ctx);
                if (!done) {
                    r = tl::unexpected(done.error());
                    break;
                }
                if (last) {
                    log::event(log::Level::Debug, kTarget, "Finished continuous audio for exported clip",
                               {{"clip_index", std::to_string(step->clip_index)},
                                {"final_clip_samples", std::to_string(step->target)},
                                {"accepted_samples", std::to_string(*done)}});
                    clip.reset();
                }
                break;
            }
            case AudioTrackStep::Kind::FinishTrack:
                if (track_finished) {
                    r = encoding_fail("audio track finished twice");
                    break;
                }
                track_finished = true;
                clip.reset();
                r = ContinuousAudioEncoder::finish(std::move(encoder), ctx);
                break;
        }
        if (!r) {
            // Packets the failed step made are dropped with the local pipe.
            result_ = std::move(r);
            return;
        }
        // The encoder gone: its own result tells why.
        while (auto made = made_rx.try_recv())
            if (!out.send(AudioTrackItem{step->before_frame, AudioTrackItem::Packet{std::move(*made)}})) return;
        if (!out.send(AudioTrackItem{step->before_frame, AudioTrackItem::Reached{}})) return;
    }
}

}  // namespace corvanta::export_::service::continuous_audio
