// A finger on part of a label's text, and a finger held long on a view.

#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"

namespace kit::testing {

namespace {

bool takesTouches(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (!v->userInteractionEnabled) return false;
    }
    return true;
}

}  // namespace

bool Driver::tapSubstring(const std::string& part) {
    if (part.empty()) return fail("tap on an empty piece of text");
    std::shared_ptr<Label> label;
    for (auto& v : findAll(Query::textContaining(part))) {
        if ((label = std::dynamic_pointer_cast<Label>(v))) break;
    }
    if (!label) return fail("no visible label shows \"" + part + "\"");
    if (!reachable(*label)) return false;
    if (!takesTouches(*label)) return fail("the label takes no touches: " + ScreenTree::describe(*label));
    const std::size_t at = label->text().find(part);
    if (!label->tapCharacter(kit::text::utf16Length(std::string_view(label->text()).substr(0, at)))) {
        return fail("nothing in the label answers a tap on \"" + part + "\"");
    }
    settle();
    return true;
}

bool Driver::longPress(const Query& q) {
    auto v = find(q);
    if (!v) return fail("nothing to press: no view matches");
    return longPress(v);
}

bool Driver::longPress(const std::shared_ptr<View>& view) {
    if (!view) return fail("long press on no view");
    if (!reachable(*view)) return false;
    // A view that takes no touches passes the finger on to the views behind it.
    for (std::shared_ptr<View> v = view; v; v = v->superview()) {
        if (!v->userInteractionEnabled) continue;
        for (const auto& g : v->gestureRecognizers()) {
            if (dynamic_cast<LongPressGestureRecognizer*>(g.get()) && g->enabled && g->fire()) {
                settle();
                return true;
            }
        }
    }
    return fail("nothing answers a long press on " + ScreenTree::describe(*view));
}

}  // namespace kit::testing
