#include "src/session/BoardTreeRequest.h"

#include <utility>

#include "src/net/WebService.h"
#include "src/session/PlateTree.h"
#include "src/session/Users.h"

namespace client {

void BoardTreeRequest::fetch(std::function<void(const kit::Value& tree)> done, std::function<void()> failed) {
    WebService::getTagsOfCommunityWithOp_type(
        11, Users::isPlateManager() ? 1 : 0, 0,
        [done = std::move(done), failed](kit::Value reply, kit::Value) {
            const kit::Value& answer = reply;
            const kit::Value& list = answer["postTags"];
            if (answer["result"]["status"].integerValue() != 1 || !list.isArray() || list.size() < 2) {
                if (failed) failed();
                return;
            }
            // The list's first entry is the root; the groups are below it.
            kit::Array below(list.arr().begin() + 1, list.arr().end());
            if (done) done(PlateTree::addData(kit::Value(std::move(below))));
        },
        [failed](const kit::HttpError&) {
            if (failed) failed();
        });
}

}  // namespace client
