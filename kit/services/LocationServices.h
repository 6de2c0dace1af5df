#pragma once
// Location services of the platform: when-in-use permission, location
// managers that deliver one position or an error to their delegate, and a
// reverse geocoder that turns a position into placemarks.  The device's side
// (where it is, what the person answered to the permission prompt, what the
// geocoder knows) is set by tests and the demo; answers arrive on the main
// loop, either when the device side answers or by themselves (autoAnswer).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Environment;

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

enum class LocationAuthorization { NotDetermined, WhenInUse, Denied };

// The platform's error codes.
enum LocationErrorCode : int { kLocationUnknown = 0, kLocationDenied = 1, kLocationNetwork = 2 };

struct Placemark {
    // "City", "State", "Country" as the geocoder knows them.
    std::map<std::string, std::string> addressDictionary;
};

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdate(LocationManager& manager, const Coordinate& location) = 0;
    virtual void locationManagerDidFail(LocationManager& manager, int code) = 0;
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    std::weak_ptr<LocationManagerDelegate> delegate;
    double desiredAccuracy = 0;  // metres; 0 the best there is
    double distanceFilter = 0;   // metres

    // Shows the platform's prompt while nothing was answered yet.
    void requestWhenInUseAuthorization();
    // Denied: the delegate hears code 1 on the loop.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

private:
    friend class LocationServices;
    bool updating_ = false;
};

class Geocoder {
public:
    // nullopt: the geocoder found nothing (or failed).
    using Completion = std::function<void(std::optional<std::vector<Placemark>>)>;
    static void reverseGeocodeLocation(const Coordinate& location, Completion completion);
};

class LocationServices {
public:
    static LocationServices& shared();

    // --- the device's side (tests, demo) ---
    // What the person answers when the prompt shows (and the state until then).
    void setAuthorization(LocationAuthorization state);
    LocationAuthorization authorization() const { return authorization_; }
    void setPromptAnswer(LocationAuthorization answer) { promptAnswer_ = answer; }
    // Where the device is; none: it cannot locate itself (code 0).
    void setPosition(std::optional<Coordinate> position) { position_ = position; }
    // What the geocoder answers near a position (within 0.5 degrees).
    void placeCity(const Coordinate& at, const std::string& city);
    void setGeocoderFails(bool fails) { geocoderFails_ = fails; }
    // Managers get their position and geocodes their answer without being told.
    void setAutoAnswer(bool on) { autoAnswer_ = on; }

    // Delivers the position (or code 0 without one) to every updating
    // manager; false when none is updating.
    bool answerLocation();
    // Fails every updating manager with the code.
    bool failLocation(int code);
    // Answers the waiting reverse geocodes, oldest first; their number.
    int answerGeocodes();
    int pendingGeocodes() const { return int(geocodes_.size()); }
    int promptsShown() const { return prompts_; }
    int updatingManagers() const;
    void reset();

private:
    friend class ::kit::Environment;
    friend class LocationManager;
    friend class Geocoder;
    LocationServices() = default;
    struct PendingGeocode {
        Coordinate at;
        Geocoder::Completion completion;
    };
    void started(const std::shared_ptr<LocationManager>& manager);
    void prompted();
    void queueGeocode(PendingGeocode geocode);
    std::vector<std::shared_ptr<LocationManager>> updating() const;

    LocationAuthorization authorization_ = LocationAuthorization::NotDetermined;
    LocationAuthorization promptAnswer_ = LocationAuthorization::WhenInUse;
    std::optional<Coordinate> position_;
    std::vector<std::pair<Coordinate, std::string>> places_;
    bool geocoderFails_ = false;
    bool autoAnswer_ = false;
    int prompts_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<std::weak_ptr<LocationManager>> managers_;
    std::vector<PendingGeocode> geocodes_;
};

}  // namespace kit
