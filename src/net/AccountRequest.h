#pragma once
// Requests to the account service ("vantrel_account", service index 2):
// registration and sign-in, profile fields, passwords and phone numbers, SMS
// codes, the messaging and picture-storage tokens, follow relations and the
// notice and privacy switches.
//
// Passwords never leave the device in the clear: they are sent as the MD5 of
// salt + password + salt, the salt being the one of the deployment settings.
// Nicknames and signatures are percent-escaped.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class AccountRequest {
public:
    // The service sends `content` (a code the screen made) to the phone by SMS.
    static void CheckVerificationCodeWithPhone(const std::string& phone, const std::string& content, Success success,
                                               Failure failure);
    static void loginUser(const std::string& loginkey, const std::string& password, int type, Success success,
                          Failure failure);
    // isThridtype not 0: sign-in with a WeChat or QQ identity (no password);
    // 0: the phone form with the hashed password.
    static void RegisterAndUpdataUserInfo(const std::string& ID, const std::string& password,
                                          const std::string& nickname, int type, int sex, const std::string& headUrl,
                                          int isThridtype, const std::string& unionid, Success success,
                                          Failure failure);
    // Always an upload of the staged avatar ("ftype" and "fsuffix" are present).
    static void RegisterUserInfo(const std::string& ID, const std::string& password, const std::string& nickname,
                                 int type, int ftype, const std::string& fsuffix, int sex, const std::string& headUrl,
                                 int is_third_party, Success success, Failure failure);
    static void certificatePhonenumber(const std::string& phone, const std::string& password, int op_type,
                                       const std::string& old_pwd, Success success, Failure failure);
    static void PostUserIconWithtype(int type, int ftype, const std::string& fsuffix, int is_third_party,
                                     Success success, Failure failure);
    static void UpdataphoneSigText(const std::string& signature, Success success, Failure failure);
    static void UpdataphoneNickname(const std::string& nickname, Success success, Failure failure);
    static void UpdataphoneAge(int age, Success success, Failure failure);
    // op_type 1 check a phone, 2 change the password, 3 reset it, 4 change
    // the phone, 5 bind a phone.  Both passwords are hashed.
    static void ModifyAccountWithOp_type(int op_type, const std::string& phone, const std::string& password,
                                         const std::string& old_pwd, Success success, Failure failure);
    static void getRongCloundTokenWithTtype(int ttype, int refresh, Success success, Failure failure);
    static void getQiNiuTokenWithTtype(int ttype, Success success, Failure failure);
    static void EXpertOnLineSwitchWirhOp_type(int op_type, Success success, Failure failure);
    // op_type 1 follow, 2 stop following.
    static void userRelationMakeWithOp_type(int op_type, const std::string& oppos_uid, Success success,
                                            Failure failure);
    // op_type 3 followings, 4 fans.
    static void getUserRelationListWithOp_type(int op_type, std::int64_t pageid, Success success, Failure failure);
    // alerts: {"postReply", "newsReply", "frdPost", "frdLiveshow", "publicStatus"}.
    static void userNoticeSettingWithAlerts(const kit::Value& alerts, Success success, Failure failure);
    static void getUserNoticeSettingSuccess(Success success, Failure failure);

private:
    static void send(Effect effect, std::int64_t funid, kit::Value params, Success success, Failure failure);
};

}  // namespace client
