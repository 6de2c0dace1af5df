// The web editor's three calls from the phone (plain form POSTs answered
// with plain JSON, not signed like the services): a login key, the login of
// a scanned page code proved with md5(key + uid + key), and the list of
// picture addresses sent to the signed-in page.  The codes the editor's
// pages show are fixture data ("store/web_editor.json"); each login gives
// the page an upload key.

#include <string>
#include <utility>
#include <vector>

#include "backend/server/LimitedJson.h"
#include "backend/server/Registry.h"
#include "backend/server/TextField.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/WrittenText.h"

namespace backend {
namespace {

constexpr std::size_t kKeptKeys = 64;
constexpr std::size_t kMaxUrls = 100;

kit::Value& editor(Store& store) {
    kit::Value& state = store.at("web_editor");
    if (!state["keys"].isArray()) state["keys"] = kit::Value::array();
    if (!state["pages"].isDict()) state["pages"] = kit::Value::dict();
    if (!state["codes"].isArray()) state["codes"] = kit::Value::array();
    return state;
}

kit::Value refusal(const std::string& content) { return kit::Value{{"status", 0}, {"datas", {{"content", content}}}}; }

HttpReply refused(const std::string& content) { return HttpReply::json(refusal(content)); }

// Refusals of texts the editor cannot keep come as its own refusals do.
TextRules editorTexts(std::vector<TextField> fields = {}) { return TextRules{std::move(fields), refusal}; }

HttpReply loginKey(RouteCall& call) {
    kit::Value& state = editor(call.store);
    std::string key;
    for (int i = 0; i < 4; ++i) key += kit::digest::md5Hex(std::to_string(kit::random::next32())).substr(0, 4);
    kit::Array& keys = state["keys"].arr();
    keys.push_back(key);
    if (keys.size() > kKeptKeys) keys.erase(keys.begin());
    return HttpReply::json(kit::Value{{"status", 1}, {"datas", {{"login_key", key}}}});
}

bool knownCode(const kit::Value& state, const std::string& code) {
    for (const kit::Value& c : state["codes"].arr()) {
        if (c.stringValue() == code) return true;
    }
    return false;
}

bool provedBy(const kit::Value& state, const std::string& uid, const std::string& secret) {
    for (const kit::Value& k : state["keys"].arr()) {
        const std::string key = k.stringValue();
        if (kit::digest::md5Hex(key + uid + key) == secret) return true;
    }
    return false;
}

HttpReply login(RouteCall& call) {
    kit::Value& state = editor(call.store);
    const std::string uid = call.http.formValue("uid");
    const std::string code = call.http.formValue("t");
    if (!knownCode(state, code)) return refused("二维码已失效，请刷新页面");
    if (uid.empty() || !provedBy(state, uid, call.http.formValue("secret"))) return refused("登录验证失败");
    const std::string pkey = "pk" + kit::digest::md5Hex(code + ":" + uid).substr(0, 16);
    kit::Value& page = state["pages"][pkey];
    page["uid"] = uid;
    page["code"] = code;
    if (!page["urls"].isArray()) page["urls"] = kit::Value::array();
    return HttpReply::json(kit::Value{{"status", 1}, {"datas", {{"pkey", pkey}}}});
}

HttpReply upload(RouteCall& call) {
    kit::Value& state = editor(call.store);
    const std::string pkey = call.http.formValue("pkey");
    if (pkey.empty() || !state["pages"].has(pkey)) return refused("请重新扫码登录编辑器");
    auto urls = parseLimitedJson(call.http.formValue("urls"), 4);
    if (!urls || !urls->isArray() || urls->empty() || urls->size() > kMaxUrls) return refused("素材地址有误");
    for (const kit::Value& u : urls->arr()) {
        if (!u.isString() || u.stringValue().rfind("http", 0) != 0) return refused("素材地址有误");
    }
    kit::Array& kept = state["pages"][pkey]["urls"].arr();
    for (const kit::Value& u : urls->arr()) kept.push_back(u);
    return HttpReply::json(
        kit::Value{{"status", 1}, {"datas", {{"content", "已同步" + std::to_string(urls->size()) + "张图片到编辑器"}}}});
}

const RouteRegistration keyRoute("POST", "/edit_back/edit/getloginkey", editorTexts(), loginKey);
const RouteRegistration loginRoute("POST", "/edit_back/edit/login", editorTexts(), login);
// A JSON list of up to kMaxUrls picture addresses.
const RouteRegistration uploadRoute("POST", "/edit_back/edit/upload",
                                    editorTexts({{"urls", "素材地址", kit::WrittenText::Lines::Many, kMaxUrls * 2048,
                                                  TextField::Written::AsIs, {}, {}, TextField::Blank::AsIs}}),
                                    upload);

}  // namespace
}  // namespace backend
