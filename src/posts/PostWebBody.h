#pragma once
// The web body of a web post, for the post head: the web view that loads
// the post's page, the page's three script messages (its pictures, a tapped
// picture, which opens the image viewer on them, and an address to open)
// and the watch over the page's height.  Each
// new height goes to the host, which lays the post head out again; the
// reader's place in the page is kept across that layout.  The watch ends
// after 51 reports in a row that did not change the height.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"

namespace client {

class PostWebBody : public kit::WebViewDelegate, public std::enable_shared_from_this<PostWebBody> {
public:
    static constexpr const char* kPictures = "postOriginalArticleImageUrl";
    static constexpr const char* kPictureTap = "actionOriginalArticleImageClick";
    static constexpr const char* kOpenUrl = "originalArticleGetUrl";
    static constexpr const char* kHeightScript = "document.body.scrollHeight";
    // The report that finds this many unchanged ones before it ends the watch.
    static constexpr std::int64_t kUnchangedReports = 50;

    // The web view: (0, 62) in the head, the given width, 60 high, white, not scrolling itself.
    static std::shared_ptr<PostWebBody> make(double width);
    ~PostWebBody() override;

    const std::shared_ptr<kit::WebView>& webView() const { return webView_; }
    // The host's scrolling page, whose place is kept when the height changes.
    std::weak_ptr<kit::ScrollView> readerPage;

    // A new height of the page: the host lays its head and page out again.
    std::function<void(double height)> onHeight;
    // An http(s) address the page asks to open.
    std::function<void(const std::string& url)> onOpenUrl;
    std::function<void(const std::string& error)> onFail;

    void load(const std::string& postUrl);

    // A height reported by the page's content size.
    void heightReported(double height);
    bool isWatching() const { return watching_; }
    double currentWebHeight() const { return currentWebHeight_; }
    std::int64_t h5Count() const { return h5Count_; }
    const std::vector<std::string>& urlImageArray() const { return urlImageArray_; }

    // The page's script messages, by name.
    void pictures(const kit::Value& body);
    void pictureTapped(const kit::Value& body);
    void openUrl(const kit::Value& body);

    void didFinishLoad(kit::WebView& view) override;
    void didFailLoad(kit::WebView& view, const std::string& error) override;

private:
    PostWebBody() = default;
    void endWatch();

    std::shared_ptr<kit::WebView> webView_;
    double currentWebHeight_ = 0;
    std::int64_t h5Count_ = 0;
    bool watching_ = false;
    std::vector<std::string> urlImageArray_;
};

}  // namespace client
