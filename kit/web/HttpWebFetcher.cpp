/*
 * Loads a page as a chain of single requests. fetchPage answers about:blank itself and hands
 * everything else to hop, which sends one request and, on a redirect, calls itself with the next
 * one. Each path through a hop's reply ends in one call of done or in one further hop. State
 * travels in the arguments and the callback's copies, not in the fetcher; the alias map is shared
 * and constant. A final reply goes through pageFrom, which decides whether it can be shown.
 */
#include "kit/web/HttpWebFetcher.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/net/HttpClient.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"

namespace kit {

namespace {

// Only the reply's own names are lower-cased, so the name asked for must be given in lower case.
// The first match wins, and a missing header reads the same as an empty one.
std::string header(const HttpResponse& r, const std::string& name) {
    for (const auto& [k, v] : r.headers) {
        if (text::toLower(k) == name) return v;
    }
    return {};
}

bool isRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

WebFetchedPage failed(std::string why) {
    WebFetchedPage p;
    p.error = std::move(why);
    return p;
}

}  // namespace

HttpWebFetcher::HttpWebFetcher()
    : aliases_(std::make_shared<const std::map<std::string, std::string>>(WebAddress::aliases(Settings::get("web.hosts")))) {}

std::optional<std::string> HttpWebFetcher::pageFrom(const std::string& contentType, std::string body) {
    // "Text/HTML; charset=utf-8" is cut at the semicolon and becomes "text/html"; without a
    // semicolon, find gives npos and the whole text is kept.
    const std::string type = text::toLower(text::trim(contentType.substr(0, contentType.find(';'))));
    // A reply that names no type is taken for HTML.
    if (type.empty() || type == "text/html" || type == "application/xhtml+xml") return std::optional<std::string>(std::move(body));
    if (type.rfind("text/", 0) != 0 && type != "application/json") return std::nullopt;
    std::string page = "<html><body><pre>";
    for (char c : body) {
        if (c == '<') page += "&lt;";
        else if (c == '&') page += "&amp;";
        else page += c;
    }
    return page + "</pre></body></html>";
}

void HttpWebFetcher::fetchPage(const URLRequest& request, Hooks hooks, std::function<void(WebFetchedPage)> done) {
    // Answered before fetchPage returns, with no request made, so a caller must be ready for done
    // to run inside this call.
    if (request.url == "about:blank") {
        WebFetchedPage blank;
        blank.url = request.url;
        return done(blank);
    }
    hop(aliases_, request, 0, std::move(hooks), std::move(done));
}

void HttpWebFetcher::hop(Aliases aliases, URLRequest request, int hops, Hooks hooks,
                         std::function<void(WebFetchedPage)> done) {
    auto address = WebAddress::parse(request.url);
    if (!address) return done(failed("The address cannot be loaded: " + text::bytePrefix(request.url, 200)));
    HttpRequest http;
    http.method = request.method == "POST" ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    // The alias goes into the request sent only. request.url keeps the page's own address, which
    // redirects are resolved against and the finished page reports.
    http.url = address->fetched(*aliases);
    if (http.method == HttpRequest::Method::Post) {
        http.body = request.body;
        auto type = request.headers.find("Content-Type");
        http.contentType = type == request.headers.end() ? "application/x-www-form-urlencoded" : type->second;
    }
    // Content-Type travels in its own field for a POST, so it is left out here; a GET sends none.
    for (const auto& [k, v] : request.headers) {
        if (k != "Content-Type") http.headers.emplace_back(k, v);
    }
    http.timeoutSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : 60;
    http.maxResponseBytes = kMaxPageBytes;
    http.followRedirects = false;
    HttpClient::send(std::move(http), [aliases, request, hops, hooks, done](HttpResponse* r, const HttpError& e) {
        if (r && isRedirect(r->status)) {
            const std::string location = header(*r, "location");
            if (location.empty()) return done(failed("The server redirected without a location."));
            // The first request has hops 0, so with a bound of 20 the twentieth redirect is
            // followed (19 + 1) and the twenty-first is refused (20 + 1).
            if (hops + 1 > kMaxHops) return done(failed("Too many redirects."));
            URLRequest next = request;
            next.url = WebDocument::resolve(request.url, location);
            if (!WebAddress::parse(next.url)) return done(failed("A redirect to an address that cannot be loaded was refused."));
            // A 303 always goes on as a GET, a 301 or 302 only after a POST; 307 and 308 repeat
            // the method and body. The content type goes with the body it described.
            if (r->status == 303 || ((r->status == 301 || r->status == 302) && request.method == "POST")) {
                next.method = "GET";
                next.body.clear();
                next.headers.erase("Content-Type");
            }
            // The hook is asked before anything is sent to the new address. Its refusal is
            // reported as stopped, with no error text.
            if (hooks.redirect && !hooks.redirect(next)) {
                WebFetchedPage stopped;
                stopped.stopped = true;
                return done(stopped);
            }
            if (hooks.progress) hooks.progress(0.2);
            return hop(aliases, std::move(next), hops + 1, hooks, done);
        }
        // Tested ahead of the general failure so that the size gets its own message.
        if (e.kind == HttpError::Kind::TooLarge) return done(failed("The page is too large."));
        if (e || !r) return done(failed(e.description.empty() ? "The page could not be loaded." : e.description));
        if (hooks.progress) hooks.progress(0.8);
        auto html = pageFrom(header(*r, "content-type"), std::move(r->body));
        if (!html) return done(failed("The reply is not a page."));
        WebFetchedPage page;
        page.url = request.url;
        page.html = std::move(*html);
        done(std::move(page));
    });
}

void HttpWebFetcher::fetchPicture(const std::string& url, std::function<void(ImagePtr)> done) {
    ImageLoader::shared().load(url, [done](const ImageLoadResult& result) { done(result.image); });
}

}  // namespace kit
