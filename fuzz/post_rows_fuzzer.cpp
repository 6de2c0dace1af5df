// A post dictionary of a reply, as the post list reads it: the model, the
// row height and a filled post cell.  Oracles: the three picture lists stay
// parallel, every kept car mention lies inside the text, and the row height
// is a finite number that holds the laid-out cell.
//
// Input: the post as JSON (anything else is skipped).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/PostText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    auto parsed = kit::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed || !parsed->isDict()) return 0;
    for (bool topic : {false, true}) {
        client::DiscussPost post(*parsed, 103);
        if (post.images.size() != post.midImages.size() || post.images.size() != post.originImages.size()) {
            fuzzsupport::fail("picture lists apart");
        }
        const std::size_t length = kit::text::utf16Length(post.content);
        for (const auto& car : post.asoCars) {
            if (car.range.location > length || car.range.length > length - car.range.location) {
                fuzzsupport::fail("a mention outside the text");
            }
            (void)car.nameIn(post.content);
        }
        const double height = client::PostText::rowHeight(post.dataSource, topic);
        if (!std::isfinite(height) || height < 0) fuzzsupport::fail("row height");
        auto cell = std::make_shared<client::DiscussCell>();
        cell->isTopic = topic;
        cell->setPost(std::make_shared<client::DiscussPost>(post));
        if (cell->content->frame().maxY() > height + 1e-6) fuzzsupport::fail("text under the row");
        (void)client::PostText::colorFromHexText((*parsed)["postThemeColor"]);
    }
    fuzzsupport::settle(0);
    return 0;
}
