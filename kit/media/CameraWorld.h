#pragma once
// What the camera stand-in knows in the current environment: permission,
// which cameras exist, the still picture, and the sessions that may see frames.

#include <memory>
#include <vector>

#include "kit/media/CaptureDevice.h"

namespace kit {

class CaptureSession;

struct CameraWorld {
    AuthorizationStatus status = AuthorizationStatus::Authorized;
    bool answerToRequest = true;
    bool rear = true;
    bool front = true;
    ImagePtr still;
    std::vector<std::weak_ptr<CaptureSession>> sessions;

    static CameraWorld& current();
    std::vector<std::shared_ptr<CaptureSession>> liveSessions();
};

}  // namespace kit
