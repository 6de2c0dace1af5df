/*
 * Passes camera frames on to preview layers and metadata outputs. make() registers each session,
 * weakly, with the current CameraWorld, and liveSessions() hands out those that still have an
 * owner. A frame given to deliver() goes on only if addInput() last succeeded and the session is
 * running, in whichever order the two came about; previews get it first, then the outputs.
 */
#include "kit/media/CaptureSession.h"

#include "kit/foundation/Environment.h"
#include "kit/media/CameraWorld.h"

namespace kit {

CameraWorld& CameraWorld::current() { return Environment::current().get<CameraWorld>(); }

std::vector<std::shared_ptr<CaptureSession>> CameraWorld::liveSessions() {
    std::vector<std::shared_ptr<CaptureSession>> live;
    std::erase_if(sessions, [](const std::weak_ptr<CaptureSession>& s) { return s.expired(); });
    for (auto& weak : sessions) {
        if (auto s = weak.lock()) live.push_back(std::move(s));
    }
    return live;
}

std::shared_ptr<CaptureSession> CaptureSession::make() {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<CaptureSession> session(new CaptureSession());
    CameraWorld::current().sessions.push_back(session);
    return session;
}

CaptureSession::~CaptureSession() = default;

bool CaptureSession::addInput() {
    const auto& world = CameraWorld::current();
    hasInput_ = world.status == AuthorizationStatus::Authorized && (world.rear || world.front);
    return hasInput_;
}

void CaptureSession::addOutput(std::shared_ptr<CaptureMetadataOutput> output) {
    if (output) outputs_.push_back(std::move(output));
}

void CaptureSession::startRunning() { running_ = true; }
void CaptureSession::stopRunning() { running_ = false; }

std::shared_ptr<Layer> CaptureSession::makePreviewLayer() {
    auto layer = std::make_shared<Layer>();
    layer->kind = "capturePreview";
    layer->backgroundColor = Color::black();
    // Held weakly: the caller owns the layer, and deliver() drops the entry once it is gone.
    previews_.push_back(layer);
    return layer;
}

void CaptureSession::deliver(const ImagePtr& frame) {
    // A session without a camera input sees nothing.
    if (!running_ || !hasInput_) return;
    std::erase_if(previews_, [](const std::weak_ptr<Layer>& l) { return l.expired(); });
    for (auto& weak : previews_) {
        if (auto layer = weak.lock()) layer->contents = frame;
    }
    // Loops over a copy, so an addOutput() made from within process() cannot invalidate the
    // iteration.
    auto outputs = outputs_;
    for (auto& output : outputs) output->process(frame);
}

}  // namespace kit
