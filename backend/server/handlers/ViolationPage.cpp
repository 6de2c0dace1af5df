// The violation service's lookup page, "/carillegal.html".  It asks the app
// for the user id through the prompt bridge, lists the user's violations when
// 查询 is tapped and
// hands a paid order to the app with prompt("weixinPay", order); the app
// answers by calling weixinPayCallback("1") or ("0").

#include <string>

#include "backend/server/Registry.h"

namespace backend {
namespace {

// The script asks for the uid once, while the page loads, and both buttons reuse that value.
// Tapping 查询 rebuilds the table from the fixed records and sums them afresh: fines 100 + 200 = 300
// 元, points 2 + 6 = 8 分. The pay button doesn't depend on that tap: its order always names "1,2"
// and takes the contact from the two spans. weixinPayCallback has to stay a global function so the
// app can call it by name, and it compares with the string "1" strictly, so a number 1 would show
// the failure text.
constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>违章查询</title>
<style>
body { margin: 0; padding: 12px 16px; font-size: 15px; line-height: 1.5; color: #333333; }
h3 { font-size: 18px; margin: 4px 0 10px; }
#car { background: #f3f7fc; border: 1px solid #cfe0f3; padding: 8px 10px; }
table { width: 100%; border-collapse: collapse; margin: 10px 0; font-size: 13px; }
th { background: #f3f3f3; }
td, th { border: 1px solid #dddddd; padding: 6px; text-align: left; }
.total { color: #e4393c; font-weight: bold; }
button { background: #44b549; color: #ffffff; padding: 8px 20px; border: 0; }
</style></head>
<body>
<h3>违章查询</h3>
<img src="http://img.vantrel.test/car/D3721.jpg" alt="车辆照片" width="120" height="80">
<div id="car">沪A·D3721</div>
<p><button id="query">查询</button></p>
<div id="found"></div>
<p>联系人 <span id="name">车主</span> · 电话 <span id="tel">021-61875200</span></p>
<button id="pay">微信缴费</button>
<div id="outcome"></div>
<script>
var uid = prompt("getUid");
var records = [["2016-09-21 08:42", "延安高架 近石门一路", "不按规定车道行驶", 100, 2],
               ["2016-10-03 17:15", "沪闵路 虹梅路口", "闯红灯", 200, 6]];
document.getElementById("query").onclick = function () {
  var rows = "<tr><th>时间</th><th>地点</th><th>行为</th><th>罚款</th><th>扣分</th></tr>";
  var fine = 0, points = 0;
  records.forEach(function (r) {
    rows += "<tr><td>" + r[0] + "</td><td>" + r[1] + "</td><td>" + r[2] + "</td><td>" + r[3] + "元</td><td>" + r[4] + "</td></tr>";
    fine += r[3]; points += r[4];
  });
  document.getElementById("car").textContent = "沪A·D3721 · 车主 " + uid + " · " + records.length + " 条未处理违章";
  document.getElementById("found").innerHTML = '<table id="records">' + rows + '</table>' +
      '<p class="total">合计：罚款 ' + fine + ' 元，扣 ' + points + ' 分</p>';
};
document.getElementById("pay").onclick = function () {
  var order = {uid: uid, car_no: "沪A·D3721", idx: "1,2",
               contact_name: document.getElementById("name").textContent,
               contact_tel: document.getElementById("tel").textContent};
  prompt("weixinPay", JSON.stringify(order));
};
function weixinPayCallback(ok) {
  document.getElementById("outcome").innerText = ok === "1" ? "已发起微信支付" : "支付未发起，请稍后再试";
}
</script>
</body></html>
)HTML";

// The request is left unnamed because the reply is the same for every caller; the user's id enters
// only in the browser.
HttpReply page(RouteCall&) {
    HttpReply reply = HttpReply::text(kPage);
    // The markup has to be declared as HTML for its script to run, and the charset matches the
    // page's Chinese text.
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// Constructing this object at static initialisation ties the path to page(), which nothing here
// calls directly.
const RouteRegistration lookupPage("GET", "/carillegal.html", page);

}  // namespace
}  // namespace backend
