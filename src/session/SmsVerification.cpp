/*
 * Draws a code, hands it to the SMS request and runs the resend countdown. getVerifyCode starts
 * the timer through initNSTimer and then sets verifyCode and codePhone_, the pair that matches
 * reads; each tick lowers timer_second until timerHandler ends in stop. The code outlives the
 * countdown, so matches still accepts it after the button is enabled again. Both controls are held
 * weakly: attach has to come first for the countdown to show, and a control that is gone is
 * skipped.
 */
#include "src/session/SmsVerification.h"

#include "kit/foundation/Random.h"
#include "kit/foundation/Text.h"
#include "src/net/AccountRequest.h"

namespace client {

namespace {

constexpr const char* kCountdownFormat = "%ds后获取验证码";
// More significant digits than this cannot be a four-digit code.
constexpr long kCodeCeiling = 100000;

}  // namespace

void SmsVerification::attach(const std::shared_ptr<BaseButton>& verifyBtn,
                             const std::shared_ptr<BaseLab>& verifyTimeLab) {
    verifyBtn_ = verifyBtn;
    verifyTimeLab_ = verifyTimeLab;
    if (verifyTimeLab) verifyTimeLab->hidden = true;
}

void SmsVerification::getVerifyCode(const std::string& phone) {
    initNSTimer();
    // The remainder runs from 0 to 8999, so the code runs from 1000 to 9999. It has no leading
    // zero that reading it back as a number would lose.
    const int code = static_cast<int>(kit::random::next32() % 9000) + 1000;
    verifyCode = code;
    codePhone_ = phone;
    AccountRequest::CheckVerificationCodeWithPhone(phone, std::to_string(code), [](kit::Value, kit::Value) {},
                                                   [](const kit::HttpError&) {});
}

void SmsVerification::initNSTimer() {
    if (auto label = verifyTimeLab_.lock()) {
        label->hidden = false;
        label->setText(kit::text::format(kCountdownFormat, kCountdownSeconds));
    }
    if (auto button = verifyBtn_.lock()) button->setEnabled(false);
    timer_second = kCountdownSeconds;
    // The timer is this object's member and stops with it, so `this` outlives every tick.
    timer = kit::Timer::scheduled(1, true, [this] { timerHandler(); });
}

void SmsVerification::timerHandler() {
    if (timer_second > 1) {
        --timer_second;
        if (auto label = verifyTimeLab_.lock()) label->setText(kit::text::format(kCountdownFormat, timer_second));
        return;
    }
    // The last tick stops instead of showing 0: from 60, 59 ticks lower the number to 1 and the
    // 60th ends up here.
    stop();
}

void SmsVerification::stop() {
    timer.invalidate();
    timer_second = 0;
    if (auto label = verifyTimeLab_.lock()) label->hidden = true;
    if (auto button = verifyBtn_.lock()) button->setEnabled(true);
}

bool SmsVerification::matches(const std::string& entered, const std::string& phone) const {
    if (!verifyCode || phone != codePhone_) return false;
    const auto read = readCode(entered);
    return read && *read == *verifyCode;
}

std::optional<long> SmsVerification::readCode(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value is below 100000 before the next multiplication and
        // cannot overflow. Leading zeros do not count: "01234" reads as 1234.
        if (value >= kCodeCeiling) return std::nullopt;
    }
    // Text without digits reads as 0, which lies outside the codes getVerifyCode draws.
    return negative ? -value : value;
}

void SmsVerification::checkRegistered(const std::string& phone, std::function<void(int status)> answer) {
    AccountRequest::ModifyAccountWithOp_type(
        1, phone, "", "",
        [answer = std::move(answer)](kit::Value, kit::Value status) {
            if (answer) answer(static_cast<int>(status.intValue()));
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
