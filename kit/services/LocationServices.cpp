/*
 * Answers location and geocoding requests from state that is set by hand: an authorization, an
 * optional position and a list of placed cities. Starting a manager puts it in a list of weak
 * pointers, and deliveries go to those in the list that are alive and still updating. Answers go
 * out when an answer or fail method is called, or from a post on the main loop if answering is
 * automatic. Each post carries the generation it was made in, so one left over from before a reset
 * does nothing.
 */
#include "kit/services/LocationServices.h"

#include <cmath>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

LocationServices& LocationServices::shared() { return Environment::current().get<LocationServices>(); }

void LocationManager::requestWhenInUseAuthorization() {
    LocationServices::shared().prompted();
}

// The manager must already be owned by a shared_ptr, or shared_from_this() throws.
void LocationManager::startUpdatingLocation() {
    updating_ = true;
    LocationServices::shared().started(shared_from_this());
}

void LocationManager::stopUpdatingLocation() { updating_ = false; }

void Geocoder::reverseGeocodeLocation(const Coordinate& location, Completion completion) {
    LocationServices::shared().queueGeocode({location, std::move(completion)});
}

void LocationServices::setAuthorization(LocationAuthorization state) { authorization_ = state; }

void LocationServices::placeCity(const Coordinate& at, const std::string& city) { places_.emplace_back(at, city); }

// Only the first request counts: once the state is anything but NotDetermined, neither the count
// nor the state changes.
void LocationServices::prompted() {
    if (authorization_ != LocationAuthorization::NotDetermined) return;
    ++prompts_;
    authorization_ = promptAnswer_;
}

void LocationServices::started(const std::shared_ptr<LocationManager>& manager) {
    managers_.push_back(manager);
    const std::uint64_t generation = generation_;
    if (authorization_ == LocationAuthorization::Denied) {
        // Weak, so a waiting post does not keep a dropped manager alive.
        std::weak_ptr<LocationManager> weak = manager;
        RunLoop::main().post([this, weak, generation] {
            auto m = weak.lock();
            if (!m || generation != generation_ || !m->updating_) return;
            if (auto d = m->delegate.lock()) d->locationManagerDidFail(*m, kLocationDenied);
        });
        // Returns before the automatic answer, which would report the denial a second time.
        return;
    }
    if (autoAnswer_) {
        RunLoop::main().post([this, generation] {
            if (generation == generation_) answerLocation();
        });
    }
}

// Stopping leaves the entry in the list, so start, stop, start gives two entries for one manager;
// the search keeps it to one delivery.
std::vector<std::shared_ptr<LocationManager>> LocationServices::updating() const {
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& weak : managers_) {
        auto m = weak.lock();
        if (m && m->updating_) {
            bool seen = false;
            for (const auto& o : out) seen = seen || o == m;
            if (!seen) out.push_back(m);
        }
    }
    return out;
}

int LocationServices::updatingManagers() const { return int(updating().size()); }

bool LocationServices::answerLocation() {
    auto managers = updating();
    if (managers.empty()) return false;
    for (const auto& m : managers) {
        // A delegate called earlier in this loop may have stopped this manager.
        if (!m->updating_) continue;
        auto d = m->delegate.lock();
        if (!d) continue;
        if (authorization_ == LocationAuthorization::Denied) {
            d->locationManagerDidFail(*m, kLocationDenied);
        } else if (position_) {
            d->locationManagerDidUpdate(*m, *position_);
        } else {
            d->locationManagerDidFail(*m, kLocationUnknown);
        }
    }
    return true;
}

bool LocationServices::failLocation(int code) {
    auto managers = updating();
    if (managers.empty()) return false;
    for (const auto& m : managers) {
        if (auto d = m->delegate.lock(); d && m->updating_) d->locationManagerDidFail(*m, code);
    }
    return true;
}

void LocationServices::queueGeocode(PendingGeocode geocode) {
    geocodes_.push_back(std::move(geocode));
    if (!autoAnswer_) return;
    const std::uint64_t generation = generation_;
    RunLoop::main().post([this, generation] {
        if (generation == generation_) answerGeocodes();
    });
}

int LocationServices::answerGeocodes() {
    std::vector<PendingGeocode> waiting;
    // A completion may ask for another geocode; that one lands in the emptied list and waits for
    // the next round.
    waiting.swap(geocodes_);
    for (auto& g : waiting) {
        std::optional<std::vector<Placemark>> result;
        if (!geocoderFails_) {
            for (const auto& [at, city] : places_) {
                // Both limits are inclusive and the city placed first wins: a place at 10, 20
                // matches 10.5, 19.5 but not 10.6, 20.
                if (std::fabs(at.latitude - g.at.latitude) <= 0.5 && std::fabs(at.longitude - g.at.longitude) <= 0.5) {
                    Placemark p;
                    p.addressDictionary["City"] = city;
                    result = std::vector<Placemark>{p};
                    break;
                }
            }
        }
        if (g.completion) g.completion(std::move(result));
    }
    return int(waiting.size());
}

void LocationServices::reset() {
    // Counted up rather than set back, so posts made before the reset no longer match. Waiting
    // geocodes are dropped without their completions being called.
    ++generation_;
    authorization_ = LocationAuthorization::NotDetermined;
    promptAnswer_ = LocationAuthorization::WhenInUse;
    position_.reset();
    places_.clear();
    geocoderFails_ = false;
    autoAnswer_ = false;
    prompts_ = 0;
    managers_.clear();
    geocodes_.clear();
}

}  // namespace kit
