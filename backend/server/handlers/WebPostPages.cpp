// The page of a web post ("displayType" 1, its "url"):
// "/QA_platform/posts/<post id>.html", one made-up article with three
// pictures from the picture host, whatever the id.  Its script, a file of
// its own ("/QA_platform/js/web_post.js"), hands the app the pictures'
// addresses and each tapped picture's index.  The article element ("post")
// declares the page's height in "data-height", for players that stand in
// for the page.
#include <algorithm>
#include <cctype>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/Registry.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr const char* kWebPostPath = "/QA_platform/posts/";

HttpReply webPost(RouteCall& call) {
    const std::string name = call.http.path.substr(std::string(kWebPostPath).size());
    const std::string suffix = ".html";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return HttpReply::text("not found", 404);
    }
    const std::string pid = name.substr(0, name.size() - suffix.size());
    if (pid.size() > 12 || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return HttpReply::text("not found", 404);
    }
    const std::string dir = BackendServer::sourceRoot() + "/backend/pages/";
    auto html = kit::file::read(dir + "web_post.html");
    if (!html) return HttpReply::text("not found", 404);
    std::string page = kit::text::replaceAll(std::move(*html), "{{style}}", kit::file::read(dir + "site.css").value_or(""));
    page = kit::text::replaceAll(std::move(page), "{{pid}}", pid);
    HttpReply reply = HttpReply::text(std::move(page));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

HttpReply webPostScript(RouteCall&) {
    auto js = kit::file::read(BackendServer::sourceRoot() + "/backend/pages/web_post.js");
    if (!js) return HttpReply::text("not found", 404);
    HttpReply reply = HttpReply::text(std::move(*js));
    reply.contentType = "application/javascript; charset=utf-8";
    return reply;
}

const RouteRegistration webPostPage("GET", std::string(kWebPostPath) + "*", webPost);
const RouteRegistration webPostScriptFile("GET", "/QA_platform/js/web_post.js", webPostScript);

}  // namespace
}  // namespace backend
