// A page as a web view receives it (outside input: whatever a server sends):
// parsing and layout must end, bounded, whatever the bytes; the outline,
// the link under a point and the queries pages are asked must answer.
//
// Input: the page, bytes as they come (cut at 256 KB: the loader's own
// bound is 8 MiB, larger inputs only slow the search).  A page slower than
// the time-out in fuzz/options/web_page is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzEnvironment.h"
#include "kit/ui/WebCanvas.h"
#include "kit/ui/WebDocument.h"

namespace {

// Checks what drawing is asked for without drawing it.
class CheckingCanvas final : public kit::WebCanvas {
public:
    void fillRect(const kit::Rect& r, kit::Color) override { box(r); }
    void fillEllipse(const kit::Rect& r, kit::Color) override { box(r); }
    void drawImage(const kit::ImagePtr&, const kit::Rect& r) override { box(r); }
    void drawText(const std::string&, const kit::WebFont& f, kit::Color, const kit::Rect& r) override {
        fuzzsupport::check(f.size > 0 && f.size <= 400, "font sizes stay in bounds");
        box(r);
    }
    void pushClip(const kit::Rect& r) override {
        box(r);
        ++depth;
    }
    void popClip() override {
        fuzzsupport::check(depth > 0, "clips are popped only after being pushed");
        --depth;
    }
    int depth = 0;

private:
    static void box(const kit::Rect& r) {
        fuzzsupport::check(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height),
                           "boxes are finite");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    std::string_view page(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 256 * 1024));
    kit::WebDocument doc(page, "http://fuzz.example/a/page.html");
    doc.layout(375);
    fuzzsupport::check(doc.height() >= 0, "a page has a height");
    for (const auto& node : doc.outline()) {
        fuzzsupport::check(std::isfinite(node.frame.x) && std::isfinite(node.frame.y), "outline frames are finite");
        (void)doc.linkAt(node.frame.center());
    }
    for (const auto& link : doc.links())
        fuzzsupport::check(std::isfinite(link.frame.x) && std::isfinite(link.frame.y), "link frames are finite");
    (void)doc.attribute("a", "href");
    (void)doc.innerText("a");
    (void)doc.title();
    CheckingCanvas canvas;
    doc.draw(canvas, kit::Rect(0, 0, 375, 667));
    fuzzsupport::check(canvas.depth == 0, "every clip pushed is popped");
    doc.layout(120);
    return 0;
}
