// The account service's account-modify operation, by "op_type": 1 checks
// whether a phone number is registered (top-level status -2 when it is),
// 2 changes the signed-in user's password (the old password, as its
// digest or as typed, must match, else -1), 3 resets the password of a registered number, 4 moves the
// signed-in user to a new number (the password digest must match), 5 binds
// a number and a password to an outside account that has none.  A number
// taken by another account is refused with -2.
//
// The codes are drawn and compared on the phone; the service only knows
// which numbers it texted one to.  So 3, 4 and 5 act only on a number that
// was sent a code within the code's time, and use that code up (SmsCodes.h).

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/SmsCodes.h"

namespace backend {
namespace {

constexpr const char* kTaken = "手机号已被注册";
constexpr const char* kBadPhone = "手机号格式错误";
constexpr const char* kBadPassword = "密码格式错误";
constexpr const char* kNoUser = "用户不存在，请重新登录";
constexpr const char* kNoCode = "请先获取验证码";

struct Modify {
    ServiceCall& call;
    std::string phone;
    std::string password;
    std::string oldPassword;

    std::string uid = AccountTable::requestUid(call.request);
    kit::Value account = AccountTable::user(call.store, uid);

    // A code texted to this very number, within its time, used up here.
    bool useCode() { return SmsCodes::use(call.store, phone); }
    void save() { AccountTable::save(call.store, uid, account); }

    // The signed-in user the request comes from, or nullptr.
    kit::Value* signedInUser() { return account.isNull() ? nullptr : &account; }

    // The change-password screen sends the old password's digest; the
    // certify request sends it as typed.
    bool oldPasswordMatches(const std::string& stored) const {
        if (stored.empty()) return false;
        return oldPassword == stored || AccountTable::passwordDigest(call.settings, oldPassword) == stored;
    }

    kit::Value checkPhone() {
        if (!AccountTable::plausiblePhone(phone)) return AccountTable::reply(0, kBadPhone);
        if (!AccountTable::uidOfPhone(call.store, phone).empty()) return AccountTable::reply(-2, kTaken);
        return AccountTable::reply(1, "该手机号可以使用");
    }

    kit::Value changePassword() {
        kit::Value* user = signedInUser();
        if (!user) return AccountTable::reply(0, kNoUser);
        if (phone.empty() || (*user)["phone"].stringValue() != phone) return AccountTable::reply(0, "手机号与账号不符");
        if (!oldPasswordMatches((*user)["password"].stringValue())) return AccountTable::reply(-1, "原密码错误");
        if (!AccountTable::plausibleDigest(password)) return AccountTable::reply(0, kBadPassword);
        (*user)["password"] = password;
        save();
        return AccountTable::reply(1, "密码修改成功");
    }

    kit::Value resetPassword() {
        const std::string ownerUid = AccountTable::uidOfPhone(call.store, phone);
        if (!AccountTable::plausiblePhone(phone) || ownerUid.empty()) return AccountTable::reply(0, "该手机号未注册");
        if (!AccountTable::plausibleDigest(password)) return AccountTable::reply(0, kBadPassword);
        if (!useCode()) return AccountTable::reply(0, kNoCode);
        kit::Value owner = AccountTable::user(call.store, ownerUid);
        owner["password"] = password;
        AccountTable::save(call.store, ownerUid, owner);
        return AccountTable::reply(1, "密码重置成功");
    }

    kit::Value changePhone() {
        kit::Value* user = signedInUser();
        if (!user) return AccountTable::reply(0, kNoUser);
        if ((*user)["password"].stringValue() != password) return AccountTable::reply(-1, "密码错误");
        if (!AccountTable::plausiblePhone(phone)) return AccountTable::reply(0, kBadPhone);
        const std::string owner = AccountTable::uidOfPhone(call.store, phone);
        if (!owner.empty()) return AccountTable::reply(-2, kTaken);
        if (!useCode()) return AccountTable::reply(0, kNoCode);
        (*user)["phone"] = phone;
        save();
        return AccountTable::reply(1, "手机修改成功");
    }

    kit::Value bindPhone() {
        kit::Value* user = signedInUser();
        if (!user) return AccountTable::reply(0, kNoUser);
        if (!(*user)["phone"].stringValue().empty()) return AccountTable::reply(0, "该账号已绑定手机号");
        if (!AccountTable::plausiblePhone(phone)) return AccountTable::reply(0, kBadPhone);
        if (!AccountTable::uidOfPhone(call.store, phone).empty()) return AccountTable::reply(-2, kTaken);
        if (!AccountTable::plausibleDigest(password)) return AccountTable::reply(0, kBadPassword);
        if (!useCode()) return AccountTable::reply(0, kNoCode);
        (*user)["phone"] = phone;
        (*user)["password"] = password;
        save();
        return AccountTable::reply(1, "手机绑定成功");
    }
};

const HandlerRegistration modifyAccount("vantrel_account", 4, std::nullopt, [](ServiceCall& call) {
    const kit::Value& data = call.request.data;
    Modify m{call, data["phone"].isString() ? data["phone"].stringValue() : std::string(),
             data["password"].isString() ? data["password"].stringValue() : std::string(),
             data["old_pwd"].isString() ? data["old_pwd"].stringValue() : std::string()};
    switch (call.request.opType().value_or(0)) {
        case 1: return m.checkPhone();
        case 2: return m.changePassword();
        case 3: return m.resetPassword();
        case 4: return m.changePhone();
        case 5: return m.bindPhone();
        default: return AccountTable::reply(0, "参数错误");
    }
});

}  // namespace
}  // namespace backend
