#pragma once
// Web pages over kit's HTTP client: GET (POST with a body for a form) with
// the request's headers; curl follows no redirect, each hop goes to the web
// view first.  Bounded: 20 hops, 8 MiB a page, the request's time-out per
// hop; only http and https addresses (the settings' "web"."hosts" alias a
// made-up host to where it is served).  Pictures come from kit's image loader.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/WebFetcher.h"

namespace kit {

class HttpWebFetcher : public WebFetcher {
public:
    static constexpr int kMaxHops = 20;
    static constexpr std::size_t kMaxPageBytes = 8u * 1024 * 1024;

    HttpWebFetcher();
    void fetchPage(const URLRequest& request, Hooks hooks, std::function<void(WebFetchedPage)> done) override;
    void fetchPicture(const std::string& url, std::function<void(ImagePtr)> done) override;

    // A reply made into a page by its content type: HTML as it is (taken,
    // not copied: a page may be megabytes), other text shown as plain text;
    // nullopt for what is not text.
    static std::optional<std::string> pageFrom(const std::string& contentType, std::string body);

private:
    using Aliases = std::shared_ptr<const std::map<std::string, std::string>>;
    // Static: a hop in flight outlives a fetcher replaced meanwhile.
    static void hop(Aliases aliases, URLRequest request, int hops, Hooks hooks,
                    std::function<void(WebFetchedPage)> done);
    Aliases aliases_;
};

}  // namespace kit
