#pragma once
// What a native of the page's world reaches of the page whose script calls
// it: its address, its view, its element tree, its limits and its log of
// refusals.  PageScript's page is one; the platform pieces' natives
// (PageNodes, PageUrl, PageStorage, PageHistory, ...) take it through
// pageNative, which answers undefined for a page gone or stopped.

#include <functional>
#include <memory>
#include <string>

#include "kit/web/PageValues.h"
#include "kit/web/ScriptRuntime.h"

namespace kit {

class WebDocument;
class WebDom;
class WebView;
struct PageScriptLimits;

class PageContext {
public:
    // The page of the script running on cx; nullptr when there is none or
    // its scripts were stopped.
    static PageContext* of(JSContext* cx);

    virtual const std::string& pageAddress() const = 0;
    // The page moved within its document (a fragment, the history): its
    // address is now this one; nothing loads.
    virtual void setPageAddress(std::string url) = 0;
    virtual std::shared_ptr<WebView> pageView() const = 0;
    virtual const PageScriptLimits& pageLimits() const = 0;
    // The tree the page's scripts see (built on first use, out of their time).
    virtual WebDom& pageTree() = 0;
    // The scripts changed the tree: it is laid out again in a later turn,
    // unless the change reached no node of the document (only nodes made
    // or taken out of it, which nothing lays out).
    virtual void treeChanged(bool reachesDocument) = 0;
    // The page as laid out from the tree as it now is, for what is read of
    // the layout (frames, styles); nullptr when nothing is laid out.
    virtual std::shared_ptr<WebDocument> laidOutPage() = 0;
    // A load the page's scripts start on their own (back or forward to
    // another page, a reload): whether it may go, within the bound on such
    // loads (refused and logged past it).
    virtual bool scriptLoad(const std::string& target) = 0;
    // Work the page's scripts asked for, run in a later turn only while the
    // page lives and its scripts were not stopped meanwhile (a load asked
    // for in the entry that ran out of time never starts).
    virtual void laterInPage(std::function<void()> work) = 0;
    // A refusal, logged the first time of its kind only.
    virtual void refuseOnce(const std::string& kind, const std::string& what) = 0;
    // The engine's typed arrays and buffers, made and guarded as when a
    // page first names one, before a native makes one: false when they could
    // not be (the page's scripts end).
    virtual bool guardedArrays() = 0;

protected:
    ~PageContext() = default;
};

// A native of the page's world: its body runs with the calling page, and
// the call answers undefined when there is none.
using PageNativeBody = bool (*)(JSContext* cx, JS::CallArgs& args, PageContext& page);
template <PageNativeBody Body>
bool pageNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    PageContext* page = PageContext::of(cx);
    if (!page) return true;
    // A turn stopped while the native ran (a layout past its time) ends here.
    return Body(cx, args, *page) && !ScriptRuntime::forThisThread().stopping();
}

}  // namespace kit
