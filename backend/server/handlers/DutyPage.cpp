// The service's page on the duties of board managers,
// "/QA_platform/duty.html", which the board detail and the role application
// form open in the in-app web page.

#include "backend/server/Registry.h"

namespace backend {
namespace {

constexpr const char* kDutyPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>查看权限与职责</title>
<style>
body { margin: 0; padding: 12px 16px; font-size: 15px; line-height: 1.6; color: #333333; }
h3 { font-size: 17px; margin: 14px 0 6px; color: #ff8200; }
li { margin: 4px 0; }
.tip { color: #999999; font-size: 13px; }
</style></head>
<body>
<h3>版主 / 会长</h3>
<ul>
<li>维护专区秩序，处理广告、灌水和人身攻击等违规内容。</li>
<li>发布和更新专区公告，置顶、加精优质帖子。</li>
<li>每周至少登录三次，及时回复车友的求助。</li>
</ul>
<h3>副版主 / 副会长</h3>
<ul>
<li>协助版主管理专区，删除违规帖子并向版主反馈。</li>
<li>组织车友活动，带动专区讨论氛围。</li>
</ul>
<h3>申请须知</h3>
<ul>
<li>申请人需注册满一个月，且无违规记录。</li>
<li>每个职位只能申请一次，审核结果将通过系统消息通知。</li>
</ul>
<p class="tip">连续一个月未履行职责的管理者将被撤销职位。</p>
</body></html>
)HTML";

HttpReply dutyPage(RouteCall&) {
    HttpReply reply = HttpReply::text(kDutyPage);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

const RouteRegistration dutyRoute("GET", "/QA_platform/duty.html", dutyPage);

}  // namespace
}  // namespace backend
