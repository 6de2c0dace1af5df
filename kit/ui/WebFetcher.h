#pragma once
// Where web views get their pages and pictures from when no played page is
// installed: kit's HTTP fetcher in the app and the demo (kit/web).  A fetcher
// reports each redirect hop before following it and may be told to stop.

#include <functional>
#include <optional>
#include <string>

#include "kit/ui/Image.h"

namespace kit {

struct URLRequest;

struct WebFetchedPage {
    std::string url;   // where the page came from, after redirects
    std::string html;  // a plain-text reply already made into a page
    std::optional<std::string> error;  // the load failed, with this text
    bool stopped = false;  // a redirect was refused: neither page nor failure
};

class WebFetcher {
public:
    virtual ~WebFetcher() = default;
    struct Hooks {
        // A hop to a new request; false stops the load.
        std::function<bool(const URLRequest&)> redirect;
        std::function<void(double)> progress;
    };
    virtual void fetchPage(const URLRequest& request, Hooks hooks, std::function<void(WebFetchedPage)> done) = 0;
    // nullptr when the picture cannot be had.
    virtual void fetchPicture(const std::string& url, std::function<void(ImagePtr)> done) = 0;
};

}  // namespace kit
