/*
 * Builds a map from request name to answer digest out of the back end's two logs and the photo
 * album, then merges or compares such maps.
 */
#include "demo/explore/Answers.h"

#include "backend/server/BackendServer.h"
#include "kit/foundation/Json.h"
#include "kit/media/PhotoLibrary.h"

namespace client::explore {

Answers Answers::logged(const backend::BackendServer& backend) {
    Answers out;
    for (const auto& r : backend.requests()) {
        // A copy, so that erasing the header leaves the back end's log as it was.
        kit::Value data = r.data;
        // When and where it was sent is no part of what was asked.
        if (data.isDict()) data.erase("phead");
        const std::string name = r.prefix + " " + std::to_string(r.funid) + " " + r.handle + " " + r.shandle + " " +
                                 kit::json::write(data).value_or(r.dataText);
        // A request repeated within the log keeps only its last answer.
        out.byRequest_[name] = r.answerDigest;
    }
    for (const auto& c : backend.routeCalls()) {
        std::string name = c.method + " " + c.path;
        for (const auto& [key, value] : c.query) name += " " + key + "=" + value;
        out.byRequest_[name] = c.answerDigest;
    }
    std::string album;
    for (const auto& asset : kit::PhotoLibrary::assets()) album += asset.path + "\n";
    out.byRequest_["the photo album"] = std::hash<std::string>{}(album);
    return out;
}

void Answers::add(const Answers& later) {
    for (const auto& [name, digest] : later.byRequest_) byRequest_[name] = digest;
}

std::string Answers::changedIn(const Answers& other) const {
    // Requests made in just one of the visits are passed over; of several changed ones, the first
    // in name order is returned.
    for (const auto& [name, digest] : byRequest_) {
        const auto there = other.byRequest_.find(name);
        if (there != other.byRequest_.end() && there->second != digest) return name;
    }
    return {};
}

}  // namespace client::explore
