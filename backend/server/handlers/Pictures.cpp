// The picture host: "http://img.vantrel.test/<folder>/<name>.<jpg|png>" of the
// fixtures, served here under "/img/" (the settings alias that host to it).
// Every name of a folder gets that folder's made-up picture from
// backend/pictures (written by its make_pictures.py): one of its variants
// "<folder>-<k>" picked by the name where the folder has them, so pictures
// of one list differ; other paths are 404.

#include <cctype>
#include <cstdint>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/Registry.h"
#include "kit/foundation/FileIO.h"

namespace backend {
namespace {

constexpr const char* kPicturePath = "/img/";
// Folders with variants have this many (make_pictures.py's VARIANTS).
constexpr std::uint32_t kPictureVariants = 4;

bool plainName(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

HttpReply picture(RouteCall& call) {
    const std::string rest = call.http.path.substr(std::string(kPicturePath).size());
    const std::size_t slash = rest.find('/');
    const std::size_t dot = rest.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return HttpReply::text("not found", 404);
    const std::string folder = rest.substr(0, slash);
    std::string extension = rest.substr(dot + 1);
    // Question pictures carry their stored size after the extension ("a.jpgimgsize640x480").
    const std::size_t sized = extension.find("imgsize");
    if (sized != std::string::npos) extension.resize(sized);
    if (!plainName(folder) || (extension != "jpg" && extension != "png")) return HttpReply::text("not found", 404);
    const std::string dir = BackendServer::sourceRoot() + "/backend/pictures/";
    const std::string name = rest.substr(slash + 1, dot - slash - 1);
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    auto bytes = kit::file::read(dir + folder + "-" + std::to_string(hash % kPictureVariants) + "." + extension);
    if (!bytes) bytes = kit::file::read(dir + folder + "." + extension);
    if (!bytes) return HttpReply::text("not found", 404);
    HttpReply reply = HttpReply::text(std::move(*bytes));
    reply.contentType = extension == "png" ? "image/png" : "image/jpeg";
    return reply;
}

const RouteRegistration pictureRoute("GET", std::string(kPicturePath) + "*", picture);

}  // namespace
}  // namespace backend
