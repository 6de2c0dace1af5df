#pragma once
// The phone's cameras, stood in for: whether there is a rear and a front
// camera, the user's permission, and the pictures the camera sees.  Tests
// and the demo play the world in front of the lens: they feed frames (from
// image files or pixels) to every running capture session, and set the still
// picture that the camera picker takes.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Image.h"

namespace kit {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

class CaptureDevice {
public:
    enum class Position { Rear, Front };

    // ---- What the client asks ----
    static AuthorizationStatus authorizationStatus();
    // Asks the user once; the answer the world set comes back on the run loop.
    static void requestAccess(std::function<void(bool granted)> answer);
    static bool isAvailable(Position position);

    // ---- The world's side (tests, the demo) ----
    static void setAuthorizationStatus(AuthorizationStatus status);
    // What an undetermined permission becomes when asked.
    static void setAnswerToRequest(bool grant);
    static void setAvailable(Position position, bool available);
    // Shows a frame to every running session (its outputs read it).
    static void feedFrame(const ImagePtr& frame);
    // A PNG or JPEG file as a frame; false when it does not decode.
    static bool feedFrameFile(const std::string& path);
    // The picture the camera picker takes next (none: it takes a grey frame).
    static void setStillPicture(ImagePtr picture);
    static ImagePtr takeStillPicture();
};

}  // namespace kit
