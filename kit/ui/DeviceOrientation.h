#pragma once
// The interface orientation, and turning it as the device's "orientation"
// key does: when the visible screen may take the new orientation, the main
// screen's width and height follow it, the key window is laid out at the
// new size, the status bar's orientation changes and
// kStatusBarOrientationDidChange is posted.

namespace kit {

// Values as the interface reports them; the bit of value v in a controller's
// supportedOrientations() is 1 << v.
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

inline constexpr const char* kStatusBarOrientationDidChange = "UIApplicationDidChangeStatusBarOrientationNotification";

class DeviceOrientation {
public:
    static InterfaceOrientation statusBarOrientation();
    static bool isLandscape(InterfaceOrientation o) {
        return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
    }
    static bool isPortrait(InterfaceOrientation o) {
        return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
    }
    // Sets the device's orientation.  True when the interface turned (the
    // key window's visible controller rotates and supports it); setting the
    // orientation already shown changes nothing and posts nothing.
    static bool force(InterfaceOrientation o);
};

}  // namespace kit
