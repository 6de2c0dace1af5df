/*
 * Plays the part of the cameras by reading and changing the CameraWorld of the current
 * environment, keeping no state of its own. Frames are pushed to the live capture sessions, while
 * the still picture is only handed out when asked for and does not pass through a session.
 */
#include "kit/media/CaptureDevice.h"

#include <algorithm>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/CameraWorld.h"
#include "kit/media/CaptureSession.h"
#include "kit/media/ImageCodec.h"

namespace kit {

AuthorizationStatus CaptureDevice::authorizationStatus() { return CameraWorld::current().status; }

void CaptureDevice::requestAccess(std::function<void(bool granted)> answer) {
    auto& world = CameraWorld::current();
    // Only an undecided status changes; Denied and Restricted stay as they are and answer false.
    if (world.status == AuthorizationStatus::NotDetermined) {
        world.status = world.answerToRequest ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    // Fixed now, so a status changed before the posted answer runs does not alter it.
    const bool granted = world.status == AuthorizationStatus::Authorized;
    if (answer) dispatch::async_main([answer = std::move(answer), granted] { answer(granted); });
}

bool CaptureDevice::isAvailable(Position position) {
    auto& world = CameraWorld::current();
    return position == Position::Rear ? world.rear : world.front;
}

void CaptureDevice::setAuthorizationStatus(AuthorizationStatus status) { CameraWorld::current().status = status; }
void CaptureDevice::setAnswerToRequest(bool grant) { CameraWorld::current().answerToRequest = grant; }

void CaptureDevice::setAvailable(Position position, bool available) {
    auto& world = CameraWorld::current();
    (position == Position::Rear ? world.rear : world.front) = available;
}

void CaptureDevice::feedFrame(const ImagePtr& frame) {
    // Copy first: a delegate may start or stop sessions while hearing a frame.
    auto sessions = CameraWorld::current().liveSessions();
    // The list holds shared pointers, so a session dropped by a delegate stays alive until its
    // turn is over.
    for (auto& session : sessions) session->deliver(frame);
}

bool CaptureDevice::feedFrameFile(const std::string& path) {
    auto bytes = file::read(path);
    // An unreadable file and one that does not decode both end as a null frame, and no session is
    // shown anything.
    ImagePtr frame = bytes ? ImageCodec::decode(*bytes) : nullptr;
    if (!frame) return false;
    feedFrame(frame);
    return true;
}

void CaptureDevice::setStillPicture(ImagePtr picture) { CameraWorld::current().still = std::move(picture); }

ImagePtr CaptureDevice::takeStillPicture() {
    auto& world = CameraWorld::current();
    // The picture stays set after being taken, so repeated shots return the same one.
    if (world.still) return world.still;
    return Image::filled(Color::rgb(128, 128, 128), {750, 1334});
}

}  // namespace kit
