// The GIF clip of the screen: frames, their delays and the clip's limits.
#include "platform/backend/clip_recorder.h"

#include <algorithm>
#include <cstdio>

#include "platform/backend/screenshot.h"
#include "platform/console/codepage.h"
#include "platform/dos/drive.h"
#include "platform/host/file_io.h"
#include "platform/language/language.h"
#include "platform/video/notice.h"

namespace platform::backend {

using language::Text;
using language::TextId;

// Turns a series of screens into GIF frames by holding each taken screen back until the next
// different one, or the stop, shows how long it lasted. Start holds the first screen, Present
// compares later ones with it and swaps them in, and Stop writes the one still held. A true from
// Present only reports that the clip must end; recording goes on until Stop is called. ToggleClip
// and EndClip drive this for the user and put the outcome on the notice line.
bool ClipRecorder::Start(std::string hostPath, const video::Picture& screen, double now) {
    if (!gif_.Begin(screen)) {
        return false;
    }
    recording_ = true;
    hostPath_ = std::move(hostPath);
    start_ = pendingAt_ = now;
    pending_ = screen;
    pendingArea_ = video::Rect{0, 0, screen.width, screen.height};
    frames_ = 0;
    return true;
}

bool ClipRecorder::WritePending(double now) {
    // Frames taken at 0, 44 and 88 ms round to 0, 4 and 9 hundredths, which gives delays of 4 and
    // 5; rounding each 44 ms by itself would give 4 twice and lose time.
    const long delay = Hundredths(now) - Hundredths(pendingAt_);
    ++frames_;
    return gif_.AddFrame(pending_, pendingArea_, int(delay));
}

bool ClipRecorder::Present(const video::Picture& screen, double now) {
    if (!recording_) {
        return false;
    }
    if (now - start_ >= kLongestMs || gif_.size() >= kLargestBytes) {
        return true;
    }
    if (now - pendingAt_ < kFramePeriodMs) {
        return false;
    }
    // A screen of another size (another graphics mode) ends the clip.
    if (screen.width != pending_.width || screen.height != pending_.height) {
        return true;
    }
    // An unchanged screen leaves pendingAt_ alone, so the held frame's delay keeps growing and no
    // duplicate is stored.
    const video::Rect changed = video::ChangedArea(pending_, screen);
    if (changed.empty()) {
        return false;
    }
    if (!WritePending(now)) {
        return true;
    }
    // The changed area must be computed and the held frame written before this assignment, since
    // both need the old picture.
    pending_ = screen;
    pendingArea_ = changed;
    pendingAt_ = now;
    return false;
}

ClipRecorder::Result ClipRecorder::Stop(double now) {
    Result result;
    if (!recording_) {
        return result;
    }
    recording_ = false;
    // A late stop is cut to the limit: at 125000 ms after the start the last frame still ends at
    // 120000.
    const bool written = WritePending(std::min(now, start_ + kLongestMs));
    const std::vector<uint8_t> bytes = gif_.Finish();
    result.hostPath = hostPath_;
    result.milliseconds = double(Hundredths(std::min(now, start_ + kLongestMs))) * 10;
    result.frames = frames_;
    result.saved = written && !bytes.empty() && host::WriteNewFile(hostPath_, bytes.data(), bytes.size()) == 0;
    return result;
}

void ToggleClip(ClipRecorder& clip, video::BlinkPhase phase, double now) {
    if (clip.recording()) {
        EndClip(clip, now, false);
        return;
    }
    video::ClearNoticeIfAny();
    const CaptureFile file = NextCaptureFile("gif");
    std::string refusal = file.refusal;
    if (refusal.empty()) {
        video::Picture screen;
        video::Render(screen, phase);
        if (!clip.Start(file.hostPath, screen, now)) {
            refusal = Text(TextId::ClipNotStarted);
        }
    }
    if (!refusal.empty()) {
        std::fprintf(stderr, "pendulum: cannot record a clip: %s\n", console::Cp437ToUtf8(refusal).c_str());
        video::ShowNotice(Text(TextId::ClipNotRecorded, {refusal}));
    }
}

void EndClip(ClipRecorder& clip, double now, bool reached) {
    const ClipRecorder::Result result = clip.Stop(now);
    if (!result.saved) {
        std::fprintf(stderr, "pendulum: cannot write the clip %s\n", result.hostPath.c_str());
        video::ShowNotice(Text(TextId::ClipNotSaved));
        return;
    }
    const std::string name = dos::DosNameOfHostFile(result.hostPath);
    video::ShowNotice(Text(reached ? TextId::ClipAtLimit : TextId::ClipSaved, {name}));
}

}  // namespace platform::backend
