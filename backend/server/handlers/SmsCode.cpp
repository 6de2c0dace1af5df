// The account service's SMS operation: the client draws the code itself and
// asks the service to text it to the phone.  The stand-in has no phone to
// text, so it keeps the last code per number in the store (SmsCodes.h),
// where the demo shows it as a phone would and the phone operations look for
// a number that was sent a code.  Neither the number nor the code is logged.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/SmsCodes.h"

namespace backend {
namespace {

bool fourDigits(const std::string& code) {
    if (code.size() != 4) return false;
    for (char c : code) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

const HandlerRegistration smsCode("vantrel_account", 5, std::nullopt, [](ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const kit::Value& phone = data["phone"];
    const kit::Value& content = data["content"];
    if (!phone.isString() || !content.isString() || !AccountTable::plausiblePhone(phone.stringValue()) ||
        !fourDigits(content.stringValue())) {
        return AccountTable::reply(0, "手机号或验证码格式错误");
    }
    SmsCodes::sent(call.store, phone.stringValue(), content.stringValue());
    return call.fixture ? *call.fixture : AccountTable::reply(1, "验证码已发送");
});

}  // namespace
}  // namespace backend
