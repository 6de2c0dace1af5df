#pragma once
// App-wide class-method utilities: the signed request transport to the six
// back-end services, null cleaning of replies, the login check, time stamps,
// validators, text measuring and JSON conversion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace kit {
class Image;
class View;
class ViewController;
struct Color;
}  // namespace kit

namespace client {

class CommonUtils {
public:
    // ---- Request transport (CommonUtilsTransport.cpp) ----
    // The one signed form POST to the back-end services; `url` is the service
    // index 0..5.  A change is not sent while the same one is out (ChangesOut).
    static void postWithUrlFunid(Effect effect, std::int64_t funid, int handle, int shandle, kit::Value data, int url,
                                 Success success, Failure failure);
    // The same with service index 0.
    static void postWithUrlFunid(Effect effect, std::int64_t funid, int handle, int shandle, kit::Value data,
                                 Success success, Failure failure);
    // The JSON text used for "data" and for the signature; nothing when the writer fails.
    static std::optional<std::string> DataTOjsonString(const kit::Value& dict);
    // The 22-key default request header ("phead").
    static kit::Value createPostDefaultHeaderParams();

private:
    // The signed post itself, the change let through.
    static void postSigned(std::int64_t funid, int handle, int shandle, kit::Value data, int url, Success success,
                           Failure failure);
    // The plain form post (15 s) and its reply handling.
    static void postURL(const std::string& url, const kit::Value& params, Success success, Failure failure);
    // The multipart post (35 s) of the form and the staged image under the
    // documents folder, and its reply handling.  `dataForLog` is what "data"
    // holds, logged with its secrets redacted.
    static void postUserAndAddImgWithUrl(const std::string& url, const kit::Value& params,
                                         const kit::Value& dataForLog, const std::string& imgName,
                                         Success success, Failure failure);

public:

    // ---- Utilities (CommonUtils.cpp) ----
    // Replaces the dictionary's top-level nulls by the empty text, in place;
    // nested values are left as they are.  Anything but a dictionary is left alone.
    static kit::Value& convertNullData(kit::Value& dict);
    // True when no user is signed in.
    static bool checkLogin();

    // Unix time in whole seconds, as decimal digits.
    static std::string getTimestamp();
    // Local time as "yyyy-MM-dd HH:mm:ss".
    static std::string getSystemTime();
    // Calendar days from the day of a "yyyy-MM-dd HH:mm:ss" time to today (0 today, 1 yesterday).
    static int getDayWithpastTime(const std::string& time);
    // Whole days elapsed since the date.
    static int timeIntervalSinceWithDate(kit::Date date);
    // Age in years of 365 days from a "yyyy-MM-dd" birthday to the start of today.
    static int getAgeWithBirthday(const std::string& birthday);
    // The age text of an item that is timeGapMs milliseconds old ("5分钟前");
    // nothing for items older than 360 days.
    static std::optional<std::string> relativeTimeText(std::int64_t timeGapMs);

    // The id a feed, notice or search entry names: its "bizId" when it has
    // one, else its "id".
    static const kit::Value& bizIdOrId(const kit::Value& data);

    // The address the service's own web pages lie under: "http://" + the
    // settings' web host + "/QA_platform".
    static std::string serviceWebBase();

    // The system version as a number (10.3 for "10.3.1").
    static float getIOSVersion();
    // True when the user allows notifications.
    static bool getNoticeSet();
    // What the platform reports about notification permission.
    static void setNotificationPermission(bool allowed);
    static std::string machineName();

    // Validators: the pattern must match the whole text.
    static bool isValidateMobile(const std::string& mobile);
    static bool validateEmail(const std::string& email);
    static bool validateUserName(const std::string& name);
    static bool validatePassword(const std::string& password);
    static bool validateBankCard(const std::string& cardNo);
    static bool isValidZipcode(const std::string& zipcode);
    // An 18-character resident identity number with a valid check character.
    static bool checkIdentityCardNo(const std::string& idNo);
    static bool stringContainsEmoji(const std::string& text);

    // The height text of the system font needs at a width, and the width it
    // needs at a height (measured by the platform's one text rule).
    static double heightForString(const std::string& text, double fontSize, double width);
    static double widthForString(const std::string& text, double fontSize, double height);

    // The parsed JSON value; nothing for no text or text that does not parse.
    static std::optional<kit::Value> dictionaryWithJsonString(std::optional<std::string_view> json);

    // Metres between two points on the earth's ellipsoid.
    static double distanceBetweenOrderBy(double lat1, double lat2, double lng1, double lng2);
    // Metres between two points on a sphere of the earth's mean size.
    static double distance1BetweenOrderBy(double lat1, double lat2, double lng1, double lng2);

    // ---- View helpers (CommonUtilsViews.cpp) ----
    // The controller of the nearest view above `view` (not the view itself)
    // that is a controller's root view; nothing when there is none.
    static std::shared_ptr<kit::ViewController> viewController(const kit::View& view);
    // An image of 1 x 1 point filled with the colour.
    static std::shared_ptr<const kit::Image> createImageWithColor(const kit::Color& color);
    // Adds a dashed line along the middle of the view, as thick as the view is high.
    static void drawDashLine(kit::View& lineView, int lineLength, int lineSpacing, const kit::Color& lineColor);
};

}  // namespace client
