// A page's tree and the page as laid out from it: what a change reaches,
// and when the page is numbered, laid out or written out again.

#include "kit/web/PageScriptImpl.h"

#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebHandOver.h"
#include "kit/ui/WebView.h"

namespace kit {

std::shared_ptr<WebDocument> PageScript::Impl::laidOutPage() {
    auto v = viewPtr();
    if (!v) return nullptr;
    number(true);
    // Not laid out within the entry's time: the entry stops there.
    return v->replacingPage() ? nullptr : v->document();
}

WebDom& PageScript::Impl::tree() {
    if (!dom) {
        auto v = viewPtr();
        untimed += runtime.outsideTurn([&] { adopt(std::make_unique<WebDom>(v ? v->html() : std::string())); });
    }
    return *dom;
}

void PageScript::Impl::adopt(std::unique_ptr<WebDom> built) {
    dom = std::move(built);
    if (auto t = std::exchange(title, std::nullopt)) dom->setTitle(*t);
}

const WebDocument* PageScript::Impl::inStep() const {
    auto v = viewPtr();
    return v && !dirty && !v->replacingPage() ? v->shownDocument().get() : nullptr;
}

void PageScript::Impl::changed(bool unseen) {
    if (unseen) {
        unshown = true;
        return;
    }
    dirty = true;
    reach.forget();
}

void PageScript::Impl::changeAttribute(DomNode& node, const std::string& name, const std::function<void()>& change) {
    if (!tree().inTree(node)) return change();
    const bool unseen = reach.attributeUnseen(tree(), node, name, numberedInStep());
    change();
    changed(unseen);
}

void PageScript::Impl::retitle(const std::string& text) {
    auto v = viewPtr();
    std::string before = v && v->shownDocument() ? v->shownDocument()->title() : "";
    if (dom) before = dom->title();
    if (!dom && title) before = *title;
    if (reach.titleUnseen(before, text, inStep())) {
        if (dom) dom->setTitle(text);
        else title = text;
    } else {
        tree().setTitle(text);
        changed(false);
    }
    if (v) v->setTitle(text);
}

void PageScript::Impl::number(bool whole) {
    auto v = viewPtr();
    if (!v) return;
    // Reading it lays out what changed, when it can be now.
    const auto& page = whole ? v->document() : v->shownDocument();
    if (!page || (numbered && !dirty)) return;
    if (!dirty && numberShown(*page)) return;
    layOutTree();
}

bool PageScript::Impl::numberShown(WebDocument& page) {
    auto v = viewPtr();
    if (!v || v->replacingPage()) return false;
    std::vector<WebDocument::ElementMark> marks;
    marks.reserve(tree().size());
    std::vector<std::pair<const DomNode*, int>> todo{{tree().root(), 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (node->kind != DomNode::Kind::Element) continue;
        marks.push_back({node->tag, depth, std::to_string(node->number)});
        for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) todo.emplace_back(c->get(), depth + 1);
    }
    numbered = page.markElements(WebDom::kNumberAttribute, marks);
    return numbered;
}

void PageScript::Impl::layOutTree() {
    if (viewPtr()) place(tree().layoutHTML());
}

void PageScript::Impl::place(std::string page) {
    auto v = viewPtr();
    if (!v) return;
    numbered = true;
    dirty = false;
    unshown = false;
    // Written piece by piece within the bounds, a page could still grow past what a loaded one may be.
    if (page.size() > 2 * kPageMaxHtmlBytes) return stop("its page grew past what a page may hold");
    v->replacePage(std::move(page));
}

void PageScript::Impl::writeInPieces() {
    if (writing) return;
    writing = tree().beginLayoutHTML();
    writeOn();
}

void PageScript::Impl::writeOn() {
    if (!writing) return;
    if (stopped || !dirty || !viewPtr()) {
        writing.reset();
        return release();
    }
    auto page = tree().writeLayoutHTML(*writing, [] { return LoopTurn::timeLeft(); });
    if (!page) {
        std::weak_ptr<bool> alive = this->alive;
        WebHandOver::inTurn([this, alive] {
            if (!alive.expired()) writeOn();
        });
        return;
    }
    writing.reset();
    place(std::move(*page));
    release();
}

void PageScript::Impl::layOutLater() {
    if (layoutPosted) return;
    layoutPosted = true;
    std::weak_ptr<bool> alive = this->alive;
    auto layOut = [this, alive] {
        if (alive.expired()) return;
        layoutPosted = false;
        layOutStale(false);
        // In place when the page as shown has the tree's elements; written out only when it has not.
        if (std::exchange(numberLater, false) && !dirty && !stopped) number(false);
        release();
    };
    // A large page's tree is written out in a turn of its own among the large pages' work.
    auto v = viewPtr();
    if (v && v->html().size() >= WebView::kParseAheadBytes) return WebHandOver::inTurn(std::move(layOut));
    RunLoop::main().postLater(std::move(layOut));
}

void PageScript::Impl::layOutStale(bool whole) {
    const bool stale = (dirty || (whole && unshown)) && !stopped;
    auto v = viewPtr();
    if (stale && !whole && v && v->replacingPage()) {
        deferred = true;
        return;
    }
    if (stale && !whole && v && v->html().size() >= WebView::kParseAheadBytes) {
        writeInPieces();
    } else if (stale) {
        layOutTree();
    }
    if (!std::exchange(deferred, false)) return;
    std::weak_ptr<bool> alive = this->alive;
    RunLoop::main().postLater([this, alive] {
        if (!alive.expired()) release();
    });
}

}  // namespace kit
