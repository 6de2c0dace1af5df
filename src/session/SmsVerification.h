#pragma once
// The SMS code that the phone screens (registration, reset, bind and change
// phone) make the user prove a number with: the screen draws a four-digit
// code, keeps it together with the number it went to, asks the account
// service to text it, and counts 60 seconds down on its send button.  A
// code only matches for the number it was sent to, so editing the number
// afterwards needs a new code.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Timer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLab.h"

namespace client {

class SmsVerification {
public:
    static constexpr int kCountdownSeconds = 60;
    // The check's answer for a registered number.
    static constexpr int kRegistered = -2;

    SmsVerification() = default;
    SmsVerification(const SmsVerification&) = delete;
    SmsVerification& operator=(const SmsVerification&) = delete;

    // The screen's send button and countdown label.
    void attach(const std::shared_ptr<BaseButton>& verifyBtn, const std::shared_ptr<BaseLab>& verifyTimeLab);

    // Starts the countdown, draws a new code for the number and has the
    // service text it.  The SMS request's outcome is not awaited.
    void getVerifyCode(const std::string& phone);
    // Shows the label at 60 seconds and disables the button.
    void initNSTimer();
    // One second of the countdown.
    void timerHandler();
    // Ends a running countdown at once: label hidden, button enabled.
    void stop();
    bool isCounting() const { return timer.isValid(); }

    // Whether the entered text, read as an integer (leading blanks skipped,
    // then the leading digits), is the code issued last, and it was issued
    // for `phone`.  Nothing matches before a code is issued.
    bool matches(const std::string& entered, const std::string& phone) const;
    bool hasCode() const { return verifyCode.has_value(); }

    // Asks the account service whether the number is registered; `answer`
    // gets the reply's top-level status (-2 registered).  A transport failure
    // answers nothing.
    static void checkRegistered(const std::string& phone, std::function<void(int status)> answer);

    // The entered text as the integer a comparison reads, or nothing when
    // it holds more digits than any code has.
    static std::optional<long> readCode(const std::string& text);

    std::optional<int> verifyCode;
    int timer_second = 0;

private:
    std::string codePhone_;
    std::weak_ptr<BaseButton> verifyBtn_;
    std::weak_ptr<BaseLab> verifyTimeLab_;
    kit::Timer timer;
};

}  // namespace client
