// The signed request transport to the six back-end services.

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/ChangesOut.h"
#include "src/net/CommonUtils.h"
#include "src/net/LFCGzipUtillity.h"
#include "src/net/MD5.h"
#include "src/net/TransportHost.h"
#include "src/net/TransportSupport.h"
#include "src/net/UploadImage.h"

namespace client {

namespace {

constexpr double kPlainTimeoutSeconds = 15;
constexpr double kUploadTimeoutSeconds = 35;

// The staged image an upload carries, chosen by the parameters; empty when
// none of the three cases applies.
std::string stagedImageName(const kit::Value& params) {
    // The order decides: with "ftype" 1 the first name is taken, whatever "cert_type" holds.
    if (params.get("ftype").intValue() == 1) return "selfPhoto.jpg";
    if (params.get("cert_type").intValue() == 1) return "selfCar.jpg";
    if (params.get("cert_type").intValue() == 2) return "selfExp.jpg";
    return {};
}

// The status a reply reports in "result"."status"; missing reads as 0.
int resultStatus(const kit::Value& reply) { return reply.get("result").get("status").intValue(); }

bool isServerError(int status) { return status == -1 || status == -2; }

// The body inflated and parsed, or nothing after the failure block heard why.
std::optional<kit::Value> decodeReply(const std::string& body, const Failure& failure, bool dismissOnBadJson) {
    auto inflated = LFCGzipUtillity::uncompressZippedData(body);
    if (!inflated) {
        transport::reportUnusable(transport::kNotCompressed, failure);
        return std::nullopt;
    }
    auto reply = kit::json::parse(*inflated);
    if (!reply) {
        kit::log::line("数据解析失败!");
        // postURL asks for the progress display to be taken down here. The upload passes false and
        // dismisses it itself once a reply has been decoded.
        if (dismissOnBadJson) kit::ProgressHUD::dismiss();
        transport::reportUnusable(transport::kNotJson, failure);
        return std::nullopt;
    }
    return reply;
}

}  // namespace

void CommonUtils::postWithUrlFunid(Effect effect, std::int64_t funid, int handle, int shandle, kit::Value data, int url,
                                   Success success, Failure failure) {
    // Lets a call without parameters pass null. Any other value that is not a dictionary is turned
    // down later in postSigned.
    if (data.isNull()) data = kit::Value::dict();
    // What a change asks, for whom: the header's time and place change from
    // one tap to the next and are not part of it.
    std::string identity;
    // Other effects leave the identity empty, which does no harm because ChangesOut looks at it
    // for changes alone. For service 0, funid 1001, handle 1, shandle 2 and user 42 it reads
    // "0/1001/1/2/42 " followed by the JSON of the data.
    if (effect == Effect::Changes) {
        identity = kit::text::format("%d/%lld/%d/%d/%s ", url, static_cast<long long>(funid), handle, shandle,
                                     TransportHost::current().userId().c_str()) +
                   kit::json::write(data, true).value_or("");
    }
    // data is moved into the block here, so the identity has to be written before this call.
    ChangesOut::send(effect, identity, std::move(success), std::move(failure),
                     [funid, handle, shandle, url, data = std::move(data)](Success success, Failure failure) {
                         postSigned(funid, handle, shandle, data, url, std::move(success), std::move(failure));
                     });
}

void CommonUtils::postWithUrlFunid(Effect effect, std::int64_t funid, int handle, int shandle, kit::Value data,
                                   Success success, Failure failure) {
    postWithUrlFunid(effect, funid, handle, shandle, std::move(data), 0, std::move(success), std::move(failure));
}

// Runs only for requests ChangesOut has let through. It adds the header, writes the JSON, looks up
// the service, signs, and then picks the plain or the upload post. Each early return hands the
// failure block to transport::reportNotSent first, so that the caller is not left without an
// answer.
void CommonUtils::postSigned(std::int64_t funid, int handle, int shandle, kit::Value data, int url, Success success,
                             Failure failure) {
    if (!data.isDict()) {
        transport::reportNotSent(transport::kNotWritable, failure);
        return;
    }
    // Having either key makes the request an upload, whatever its value. The image name can still
    // come back empty, and postUserAndAddImgWithUrl then sends nothing.
    const bool upload = data.has("ftype") || data.has("fsuffix");
    const std::string imgName = upload ? stagedImageName(data) : std::string();

    // The header has to be in place before the JSON is written: that text is both signed and sent,
    // so anything added later would be missing from the request.
    data["phead"] = createPostDefaultHeaderParams();
    auto json = DataTOjsonString(data);
    if (!json) {
        transport::reportNotSent(transport::kNotWritable, failure);
        return;
    }

    const kit::Value& services = kit::Settings::get("backend.services");
    // Checked for a negative first, so the cast sees only numbers from 0 up. With three services
    // in the settings, 0 to 2 pass and 3 is turned down.
    if (url < 0 || static_cast<std::size_t>(url) >= services.size()) {
        // Without a service there is no address, salt or key to send with.
        transport::reportNotSent(transport::kUnknownService, failure);
        return;
    }
    const kit::Value& service = services.at(static_cast<std::size_t>(url));
    const std::string salt = service.get("salt").stringValue();

    kit::Value form = kit::Value::dict();
    form["data"] = *json;
    // The salt stands on both sides of the text here, unlike in CommonProtocol, where it is only
    // in front. With salt "s" and data "{}" the digest is taken over "s{}s". It must be the very
    // text stored in "data", since writing the JSON anew might not give the same bytes.
    form["sign"] = MD5::md5(salt + *json + salt);
    form["pkey"] = service.get("pkey").stringValue();
    form["handle"] = handle;
    form["shandle"] = shandle;

    const std::string address = "http://" + kit::Settings::string("backend.host") + "/" +
                                service.get("prefix").stringValue() + "/common?funid=" + std::to_string(funid) +
                                "&rd=" + getTimestamp();

    if (upload) {
        postUserAndAddImgWithUrl(address, form, data, imgName, std::move(success), std::move(failure));
    } else {
        postURL(address, form, std::move(success), std::move(failure));
    }
}

// CommonProtocol writes its JSON through this method too, so a change here alters what both
// transports sign. On failure the log line leaves the value out, and the callers report the
// request as not sent.
std::optional<std::string> CommonUtils::DataTOjsonString(const kit::Value& dict) {
    auto text = kit::json::write(dict, true);
    if (!text) kit::log::line("Got an error: the value holds something JSON cannot carry");
    return text;
}

kit::Value CommonUtils::createPostDefaultHeaderParams() {
    TransportHost& host = TransportHost::current();
    std::string uid = host.userId();
    // An empty id means that nobody is signed in, the same test checkLogin makes; such requests go
    // out under the id "visit".
    if (uid.empty()) uid = "visit";
    // Read twice, as each read may draw a fresh point when none is stored.
    const double latitude = host.coordinate().latitude;
    const double longitude = host.coordinate().longitude;
    const std::string cversion = std::to_string(kit::leadingInteger(kit::Bundle::main().buildNumber));
    const std::string version = host.configuredVersion();
    const kit::Screen& screen = kit::Screen::main();
    // Width comes first and both are rounded to whole numbers: a screen of 375 by 667 gives
    // "375*667".
    const std::string dpi = kit::text::format("%.0f*%.0f", screen.width, screen.height);
    std::string sys = kit::Bundle::main().systemVersion;
    if (sys.empty()) sys = "9.3.4";
    std::string model = kit::Bundle::main().deviceModel;
    if (model.empty()) model = "iPhone";

    // In "coordinates" the longitude comes first: latitude 31.5 and longitude 121.25 give
    // "121.250000#31.500000". The numbers are sent as text, so a new entry should follow that
    // form.
    return kit::Value{
        {"app", "1"},
        {"pversion", "5"},
        {"sid", "iOSId"},
        {"cid", "2"},
        {"uid", uid},
        {"cversion", cversion},
        {"cversionname", version},
        {"channel", "100"},
        {"local", "CN"},
        {"lang", "zh"},
        {"imsi", "460030912121001"},
        {"dpi", dpi},
        {"sdk", "1"},
        {"sys", sys},
        {"model", model},
        {"requesttime", getTimestamp()},
        {"entranceId", "1"},
        {"net", "unknown"},
        {"imei", "355456060262453"},
        {"coordinates", kit::text::format("%f#%f", longitude, latitude)},
        {"device_type", "4"},
        {"pushcid", host.pushClientId()},
    };
}

void CommonUtils::postURL(const std::string& url, const kit::Value& params, Success success, Failure failure) {
    kit::HttpRequest request = transport::formPost(url, params, kPlainTimeoutSeconds);
    transport::send(std::move(request), std::move(failure),
                    [success = std::move(success)](std::string body, const Failure& failure) {
                        auto reply = decodeReply(body, failure, true);
                        if (!reply) return;
                        const int status = resultStatus(*reply);
                        // -1 and -2 show an error message but still reach the success block here,
                        // while the upload below sends them to the failure block. Code that
                        // handles both kinds of request has to allow for this.
                        if (status == 1 || isServerError(status)) {
                            if (isServerError(status)) kit::ProgressHUD::showErrorWithStatus("服务器异常");
                            // This is the reply's top-level "status", not the one inside "result"
                            // that was tested above. It is taken out before the reply is moved
                            // into the success block.
                            kit::Value topStatus = std::as_const(*reply)["status"];
                            success(std::move(*reply), std::move(topStatus));
                            return;
                        }
                        transport::reportUnusable(transport::kUnexpectedStatus, failure);
                    });
}

void CommonUtils::postUserAndAddImgWithUrl(const std::string& url, const kit::Value& params,
                                           const kit::Value& dataForLog, const std::string& imgName,
                                           Success success, Failure failure) {
    kit::log::printf("最终请求的URL == %s", url.c_str());
    kit::Value logged = params;
    // Only the copy for the log gets the dictionary in place of the JSON text; params, which is
    // what gets signed and sent, stays as it is.
    logged["data"] = dataForLog;
    kit::log::printf("请求的参数 == %s", kit::log::redacted(logged).c_str());

    // An empty name leaves the path empty, so no image is looked for and the request ends as not
    // sent.
    const std::string path = imgName.empty() ? std::string() : kit::Sandbox::documentPath(imgName);
    kit::log::printf("imageFile->>%s", path.c_str());
    // The staged photo re-encoded at quality 0.5, or the "userIcon" image
    // resource when the photo is missing; an upload with neither is not sent.
    std::optional<std::string> image = path.empty() ? std::nullopt : jpegDataForUpload(path);
    if (!image) {
        transport::reportNotSent(transport::kNoImage, failure);
        return;
    }

    kit::HttpRequest request = transport::formPost(url, params, kUploadTimeoutSeconds);
    // The request starts as the same form post that plain requests use. This flag and the file
    // part below turn it into an upload, with the form fields kept.
    request.multipart = true;
    // The part is named "userIcon.jpg" whichever staged image was read, so the service cannot tell
    // the kind of picture from the file name. The image bytes are moved out and must not be used
    // after this.
    request.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", std::move(*image)};
    request.onUploadProgress = [](std::int64_t written, std::int64_t total, std::int64_t expected) {
        kit::log::printf("上传:%lu, %lld, %lld,", static_cast<unsigned long>(written), static_cast<long long>(total),
                         static_cast<long long>(expected));
    };
    transport::send(
        std::move(request), std::move(failure),
        [success = std::move(success)](std::string body, const Failure& failure) {
            kit::log::line("上传成功");
            auto reply = decodeReply(body, failure, false);
            if (!reply) return;
            // Dismissed before the status is examined; done later, it would take down the error
            // message shown for -1 and -2.
            kit::ProgressHUD::dismiss();
            const int status = resultStatus(*reply);
            if (status == 1) {
                kit::Value topStatus = std::as_const(*reply)["status"];
                success(std::move(*reply), std::move(topStatus));
            } else if (isServerError(status)) {
                // Unlike in postURL, the failure block hears of a server error here, and the
                // success block runs for status 1 alone.
                kit::ProgressHUD::showErrorWithStatus("服务器异常");
                transport::reportUnusable(transport::kServerError, failure);
            } else {
                transport::reportUnusable(transport::kUnexpectedStatus, failure);
            }
        },
        "上传失败");
}

}  // namespace client
