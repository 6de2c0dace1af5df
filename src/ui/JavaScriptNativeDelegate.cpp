/*
 * Builds the table through which page script reaches a delegate. Each entry pairs a script name
 * with a closure that locks a weak reference, calls one method and answers an empty value. Methods
 * that take a value get only the first argument; further ones are ignored.
 */
#include "src/ui/JavaScriptNativeDelegate.h"

namespace client {

namespace {

// The fallback is static because a reference is returned. Otherwise the reference points into args
// and is valid only as long as that array.
const kit::Value& firstArgument(const kit::Array& args) {
    static const kit::Value none;
    return args.empty() ? none : args.front();
}

// A method that calls `call` on the delegate while it lives.
kit::WebView::ScriptMethod forwardTo(const std::weak_ptr<JavaScriptNativeDelegate>& weak,
                                void (*call)(JavaScriptNativeDelegate&, const kit::Array&)) {
    return [weak, call](const kit::Array& args) -> kit::Value {
        if (auto d = weak.lock()) call(*d, args);
        return {};
    };
}

}  // namespace

std::map<std::string, kit::WebView::ScriptMethod> JavaScriptNativeDelegate::scriptMethods(
    const std::weak_ptr<JavaScriptNativeDelegate>& delegate) {
    // These lambdas capture nothing, which is what lets them convert to the plain function pointer
    // forwardTo takes.
    return {
        {"plateCheerUp", forwardTo(delegate, [](JavaScriptNativeDelegate& d, const kit::Array&) { d.plateCheerUp(); })},
        {"plateCheerUpShare",
         forwardTo(delegate, [](JavaScriptNativeDelegate& d, const kit::Array&) { d.plateCheerUpShare(); })},
        {"originalArticleGetUrl", forwardTo(delegate, [](JavaScriptNativeDelegate& d, const kit::Array& a) {
             d.originalArticleGetUrl(firstArgument(a));
         })},
        {"actionOriginalArticleImageClick", forwardTo(delegate, [](JavaScriptNativeDelegate& d, const kit::Array& a) {
             // With no argument the index is whatever intValue() gives for an empty value.
             d.actionOriginalArticleImageClick(firstArgument(a).intValue());
         })},
        {"postOriginalArticleImageUrl", forwardTo(delegate, [](JavaScriptNativeDelegate& d, const kit::Array& a) {
             d.postOriginalArticleImageUrl(firstArgument(a));
         })},
    };
}

}  // namespace client
