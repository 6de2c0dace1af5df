/*
 * Takes a voice clip from the recorder pop-up into a comment composer and out again. The recorder
 * reports a file name and seconds, which the host passes to attach; that shows the bubble and
 * converts the file in the background, and the result lands in the composer's voice_Base64. The
 * composer's voicePending flag and the converting_ ticket both mark a conversion under way, and a
 * new clip or a removal drops the ticket so that a late result is ignored.
 */
#include "src/posts/ComposerClip.h"

#include <optional>
#include <utility>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/VoiceClipData.h"
#include "src/media/ZHRecordTool.h"

namespace client {

namespace {

const kit::Color kClipSendOrange = kit::Color::rgb(255, 130, 0);

// A path ending in "/a/clip.wav" gives "clip.wav", and one without a slash comes back whole. Hosts
// hold only this name; attach and remove put the caches folder in front of it again.
std::string clipFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ComposerClip::showRecorder(CommentView& composer, kit::View& host,
                                std::function<void(const std::string& name, int seconds)> finished) {
    composer.textView->textView->resignFirstResponder();
    speechView = std::make_shared<RecorderView>(kit::Rect{0, 0, 250, 200});
    speechView->recordComplete = [finished = std::move(finished)](int type, const std::string& path, int seconds) {
        if (type == RecorderView::kFinished && !path.empty() && seconds > 0 && finished) {
            finished(clipFileName(path), seconds);
        }
    };
    alertController = std::make_shared<PopupController>(speechView);
    alertController->showOver(host);
}

bool ComposerClip::attach(CommentView& composer, const std::string& name, int seconds,
                          std::function<void(std::int64_t event)> event) {
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    converting_.reset();
    if (alertController) alertController->dismiss();
    if (name.empty() || seconds <= 0) return false;
    playView = PlayVoiceBubble::initWithFrame({22, 48, PlayVoiceBubble::editableWidth(seconds), 37});
    playView->setPlayVoiceTime(seconds);
    playView->eventType = std::move(event);
    composer.editView->addSubview(playView);
    composer.addVoiceView();
    // The earlier clip's data goes and the pending flag is set before the status check, so the
    // check sees the new clip as still on its way.
    composer.voice_Base64.clear();
    composer.voicePending = true;
    composer.checkSendStatus();
    voice_flag = seconds;
    voice_Path = name;

    // The encoder runs at its own speed (about 0.15 s a minute of speech): off the main thread.
    auto ticket = std::make_shared<int>(0);
    // This member becomes the one lasting owner of the ticket once attach returns. Resetting or
    // replacing it, or destroying this holder, makes the lock below fail, and that test has to
    // come before any use of the captured this.
    converting_ = ticket;
    // Shared by both callbacks: the background one writes it, the second reads it. An empty
    // optional means the file could not be read.
    auto clip = std::make_shared<std::optional<std::string>>();
    std::weak_ptr<int> current = ticket;
    std::weak_ptr<CommentView> bar = std::static_pointer_cast<CommentView>(composer.shared_from_this());
    kit::dispatch::background(
        [clip, path = kit::Sandbox::caches() + "/" + name] { *clip = VoiceClipData::base64FromFile(path); },
        [this, clip, current, bar] {
            // This clip holder (and its conversion) still stands only while the ticket lives.
            if (!current.lock()) return;
            converting_.reset();
            auto composer = bar.lock();
            if (!composer) return;
            composer->voicePending = false;
            if (!*clip) {
                kit::ProgressHUD::showErrorWithStatus("录音无法读取");
                if (playView) playView->removeFromSuperview();
                playView = nullptr;
                voice_flag = 0;
                voice_Path.clear();
                // Runs after the pending flag is down, so the button again depends on what else
                // the composer holds.
                composer->checkSendStatus();
                return;
            }
            composer->voice_Base64 = std::move(**clip);
            composer->send->backgroundColor = kClipSendOrange;
            composer->send->userInteractionEnabled = true;
        });
    return true;
}

void ComposerClip::play() const {
    kit::log::line("播放语音");
    PlayVoiceBubble::toggleRecording(playView, voice_Path);
}

bool ComposerClip::remove(CommentView& composer, const std::string& clipName) {
    // A copy, because the caller may pass voice_Path itself, which is cleared below. Without it
    // the name would be empty by the time the file is to be deleted.
    const std::string name = clipName;
    auto tool = ZHRecordTool::shareZHRecordTool();
    if (tool->isPlaying) tool->stopPlayAudio();
    converting_.reset();
    composer.voicePending = false;
    composer.voice_Base64.clear();
    voice_flag = 0;
    voice_Path.clear();
    kit::Rect inner = composer.textView->textView->frame();
    inner.height = 80;
    composer.textView->textView->setFrame(inner);
    composer.checkSendStatus();
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    // With no name there is no file to delete, and that counts as success.
    if (name.empty()) return true;
    const bool removed = kit::file::remove(kit::Sandbox::caches() + "/" + name);
    kit::log::line(removed ? "删除语音" : "删除语音失败");
    return removed;
}

}  // namespace client
