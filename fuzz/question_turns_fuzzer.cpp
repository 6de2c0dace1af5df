// A question reply's conversation turns, as the question page reads them:
// the model, each turn's view and the page's layout.  Oracles: one text per
// turn, a picture never wider or taller than its box, and finite heights.
//
// Input: the "clist" as JSON (anything else is skipped).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "src/posts/ConversationView.h"
#include "src/posts/QuestionCommentPost.h"
#include "src/posts/QuestionDetailPost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    auto parsed = kit::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed || !parsed->isArray()) return 0;
    client::QuestionDetailPost post(*parsed);
    if (post.contentType.size() != post.contentInfo.size()) fuzzsupport::fail("turns apart");
    auto page = client::ConversationView::initWithFrame({0, 64, 375, 559});
    page->setPost(post);
    for (const auto& turn : page->turns()) {
        if (!std::isfinite(turn->frame().height) || turn->frame().height < 0) fuzzsupport::fail("turn height");
        if (turn->contentImage) {
            const kit::Rect f = turn->contentImage->frame();
            if (f.width > 150 + 1e-9 || f.height > 150 + 1e-9) fuzzsupport::fail("picture outside its box");
        }
    }
    page->dataArray = *parsed;
    page->table->reloadData();
    page->overallUIWithComments(false);
    if (!std::isfinite(page->scroll->contentSize().height)) fuzzsupport::fail("page height");
    for (const kit::Value& row : parsed->arr()) (void)client::QuestionCommentPost(row);
    fuzzsupport::settle(0);
    return 0;
}
