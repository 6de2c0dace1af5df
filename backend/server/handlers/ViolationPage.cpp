// The violation service's lookup page, "/carillegal.html".  It asks the app
// for the user id through the prompt bridge, lists the user's violations and
// hands a paid order to the app with prompt("weixinPay", order); the app
// answers by calling weixinPayCallback("1") or ("0").

#include <string>

#include "backend/server/Registry.h"

namespace backend {
namespace {

constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>违章查询</title></head>
<body>
<h3>违章查询</h3>
<div id="car">沪A·D3721 · 2 条未处理违章 · 罚款 300 元</div>
<input id="name" placeholder="联系人"><input id="tel" placeholder="联系电话">
<button id="pay">微信缴费</button>
<div id="outcome"></div>
<script>
var uid = prompt("getUid");
document.getElementById("pay").onclick = function () {
  var order = {uid: uid, car_no: "沪A·D3721", idx: "1,2",
               contact_name: document.getElementById("name").value,
               contact_tel: document.getElementById("tel").value};
  prompt("weixinPay", JSON.stringify(order));
};
function weixinPayCallback(ok) {
  document.getElementById("outcome").innerText = ok === "1" ? "已发起微信支付" : "支付未发起，请稍后再试";
}
</script>
</body></html>
)HTML";

HttpReply page(RouteCall&) {
    HttpReply reply = HttpReply::text(kPage);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

const RouteRegistration lookupPage("GET", "/carillegal.html", page);

}  // namespace
}  // namespace backend
