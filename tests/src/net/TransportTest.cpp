// The signed transport over real HTTP, checked at the stand-in back end as received.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/media/ImageCodec.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Gzip.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/net/TransportHost.h"
#include "src/net/TransportSupport.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// What came back from one call. reply and status are filled by the success block only, error by
// the failure block only; done() turns true with whichever comes first.
struct Outcome {
    bool succeeded = false;
    Value reply;
    Value status;
    std::optional<kit::HttpError> error;
    bool done() const { return succeeded || error.has_value(); }
};

class TransportTest : public testsupport::ClientTest {
protected:
    // Sends through the transport and waits (on real I/O) for a block.
    Outcome send(Value data, int service = 2, std::int64_t funid = 7) {
        // If the wait runs out, the outcome comes back with neither block recorded. Tests
        // therefore assert succeeded, error or done() before they look at the rest.
        Outcome out;
        CommonUtils::postWithUrlFunid(
            Effect::Reads, funid, 0, 1, std::move(data), service,
            [&](Value reply, Value status) {
                out.succeeded = true;
                out.reply = std::move(reply);
                out.status = std::move(status);
            },
            [&](const kit::HttpError& e) { out.error = e; });
        kit::RunLoop::main().runUntil([&] { return out.done(); }, kit::testing::kRealWait);
        return out;
    }

    // A screen shows the spinner before it sends.
    static void showSpinner() {
        // The reset empties the history, so that the spinner is its first entry.
        // shownSinceSpinner() depends on that.
        kit::ProgressHUD::reset();
        kit::ProgressHUD::showWithStatus("加载中");
    }
    static std::vector<std::string> shownSinceSpinner() {
        auto h = kit::ProgressHUD::history();
        // Drops the spinner's own entry and keeps what the transport displayed. The empty case is
        // handled apart because begin() + 1 would be out of range there.
        return h.empty() ? h : std::vector<std::string>(h.begin() + 1, h.end());
    }

    // The default Operation names no service or function, so one script answers whatever a test
    // sends, and it stays in place until the scripts are cleared.
    void replyWith(Value reply) { backend().script(backend::Operation{}, std::move(reply), backend::Times::Always); }

    // Each staged photo gets its own width, so the back end can tell which one arrived.
    static int widthOf(const std::string& name) { return 8 + int(name.size()); }
    static void stage(const std::string& name) { stageJpeg(name, widthOf(name)); }

    // The service number is the position in the "backend.services" list, the same number that
    // send() passes to the transport.
    static std::string salt(int service) {
        return kit::Settings::get("backend.services").at(service)["salt"].stringValue();
    }
    static std::string pkey(int service) {
        return kit::Settings::get("backend.services").at(service)["pkey"].stringValue();
    }
};

// The plain good reply: status 1 inside "result" and no "status" at the top level, which the test
// for an absent status depends on.
Value ok() { return Value{{"result", Value{{"status", 1}, {"reason", ""}}}, {"datas", "x"}}; }

TEST_F(TransportTest, UploadIsChosenByFtypeOrFsuffixAndCarriesTheStagedPhoto) {
    for (const char* name : {"selfPhoto.jpg", "selfCar.jpg", "selfExp.jpg"}) stage(name);
    replyWith(ok());
    // The first two rows give "ftype" as a number and as text and expect the same photo, whatever
    // "cert_type" says. With "fsuffix" alone, "cert_type" 2 picks the file. The last row has
    // "cert_type" but neither "ftype" nor "fsuffix", so it goes out as a plain form.
    struct Row {
        Value params;
        std::string staged;  // empty: a plain form post
    } rows[] = {
        {Value{{"ftype", 1}}, "selfPhoto.jpg"},
        {Value{{"ftype", "1"}, {"cert_type", 2}}, "selfPhoto.jpg"},
        {Value{{"fsuffix", "jpg"}, {"cert_type", 2}}, "selfExp.jpg"},
        {Value{{"ftype", 3}, {"cert_type", "1"}}, "selfCar.jpg"},
        {Value{{"cert_type", 1}, {"name", "x"}}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.params.description());
        // The back end keeps what it receives, so it is emptied for each row to let the count of
        // one below hold.
        backend().clearRequests();
        Outcome out = send(row.params);
        ASSERT_TRUE(out.succeeded);
        auto received = backend().requests();
        ASSERT_EQ(received.size(), 1u);
        const auto& r = received.front();
        EXPECT_TRUE(r.signValid);
        EXPECT_TRUE(r.pkeyValid);
        if (row.staged.empty()) {
            EXPECT_FALSE(r.multipart);
            EXPECT_FALSE(r.file.has_value());
            continue;
        }
        EXPECT_TRUE(r.multipart);
        ASSERT_TRUE(r.file.has_value());
        EXPECT_EQ(r.file->name, "icon");
        EXPECT_EQ(r.file->fileName, "userIcon.jpg");
        EXPECT_EQ(r.file->contentType, "image/jpeg");
        // The photo is sent re-encoded as a JPEG.
        auto sent = kit::ImageCodec::decode(r.file->bytes);
        ASSERT_TRUE(sent);
        EXPECT_EQ(kit::ImageCodec::formatOf(r.file->bytes), kit::ImageCodec::Format::Jpeg);
        EXPECT_EQ(sent->pixelWidth(), widthOf(row.staged));
        // The text fields come first in alphabetical order and the file part last.
        EXPECT_EQ(r.fieldOrder, (std::vector<std::string>{"data", "handle", "pkey", "shandle", "sign", "icon"}));
    }
}

TEST_F(TransportTest, UploadWithoutAStagedJpegIsNotSentAndTheCallerHears) {
    replyWith(ok());
    // "ftype" 0 names no staged file; "selfPhoto.jpg" missing; a staged file that is no image.
    ASSERT_TRUE(kit::file::writeAtomically(kit::Sandbox::documentPath("selfExp.jpg"), "\x89PNG\r\n"));
    // Each of these carries "ftype" or "fsuffix" and so counts as an upload. None may fall back to
    // a plain form when the photo cannot be had.
    for (const Value& params : {Value{{"ftype", 0}}, Value{{"ftype", 1}}, Value{{"fsuffix", ""}, {"cert_type", 2}}}) {
        SCOPED_TRACE(params.description());
        Outcome out = send(params);
        ASSERT_TRUE(out.error.has_value());
        EXPECT_EQ(out.error->kind, kit::HttpError::Kind::Other);
        EXPECT_EQ(out.error->description, transport::kNoImage);
    }
    // The photo is looked for before anything goes out, so the back end sees no request at all,
    // and the HUD is left untouched.
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_TRUE(kit::ProgressHUD::history().empty());
}

TEST_F(TransportTest, HeaderIsAddedReplacingTheCallersAndAloneWhenThereAreNoParameters) {
    replyWith(ok());
    // The caller's own "phead" is a string here, so finding a dictionary below proves that it was
    // replaced and not kept or merged.
    ASSERT_TRUE(send(Value{{"phead", "mine"}, {"op_type", 3}}).succeeded);
    ASSERT_TRUE(send(Value()).succeeded);
    auto received = backend().requests();
    ASSERT_EQ(received.size(), 2u);

    const Value& header = received[0].data["phead"];
    ASSERT_TRUE(header.isDict());
    EXPECT_EQ(header.size(), 22u);
    EXPECT_EQ(header["uid"], Value("visit"));
    EXPECT_EQ(header["dpi"], Value("375*667"));
    EXPECT_EQ(received[0].data["op_type"], Value(3));

    // A null Value still makes a valid request, whose data holds the header and nothing else.
    EXPECT_EQ(received[1].data.size(), 1u);
    EXPECT_EQ(received[1].data["phead"].size(), 22u);
}

TEST_F(TransportTest, SignatureCoversTheExactBytesReceivedWithEachServicesSaltAndKey) {
    replyWith(ok());
    // Runs over the service numbers 0 to 5, each with its own salt and key. Number 6 is the first
    // one the transport refuses, as a later test shows.
    for (int service = 0; service < 6; ++service) {
        SCOPED_TRACE(service);
        backend().clearRequests();
        ASSERT_TRUE(send(Value{{"text", "汉字 and \"quotes\" & + #"}}, service).succeeded);
        auto received = backend().requests();
        ASSERT_EQ(received.size(), 1u);
        const auto& r = received.front();
        EXPECT_EQ(r.serviceIndex, service);
        // The sign is the MD5 of salt, data text and salt again. It is worked out from the text as
        // received, because writing the parsed data out anew could change the order of keys or the
        // escaping, and with it the digest.
        EXPECT_EQ(r.sign, kit::digest::md5Hex(salt(service) + r.dataText + salt(service)));
        EXPECT_EQ(r.pkey, pkey(service));
        // Quotes, "&", "+" and "#" have a meaning in JSON or in a form body, so they arrive intact
        // only if both layers escape them.
        EXPECT_EQ(r.data["text"], Value("汉字 and \"quotes\" & + #"));
        EXPECT_EQ(r.handle, "0");
        EXPECT_EQ(r.shandle, "1");
        EXPECT_EQ(r.funid, 7);
    }
}

TEST_F(TransportTest, RequestsInDifferentSecondsDifferInRdTimeAndSign) {
    replyWith(ok());
    ASSERT_TRUE(send(Value{{"a", 1}}).succeeded);
    // Moves the run loop's clock on by one second, so the two requests differ in time although
    // their parameters are the same.
    kit::RunLoop::main().advance(1);
    ASSERT_TRUE(send(Value{{"a", 1}}).succeeded);
    auto r = backend().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(std::stoll(r[1].rd), std::stoll(r[0].rd) + 1);
    // The "rd" value and the header's request time are one and the same number. The time is part
    // of the signed text, which is why equal parameters still give another data text and another
    // sign below.
    EXPECT_EQ(r[0].rd, r[0].data["phead"]["requesttime"].stringValue());
    EXPECT_NE(r[0].data["phead"]["requesttime"], r[1].data["phead"]["requesttime"]);
    EXPECT_NE(r[0].dataText, r[1].dataText);
    EXPECT_NE(r[0].sign, r[1].sign);
}

TEST_F(TransportTest, ReplyStatusDecidesTheBlockAndWhatTheHudShows) {
    using Hud = kit::ProgressHUD::Kind;
    stage("selfPhoto.jpg");
    // A plain post succeeds for 1, "1", -1 and -2, the negative ones also showing an error; 0, 2
    // and a missing status fail and leave the spinner up. An upload succeeds for 1 only: -1 and -2
    // show the error and fail, while 1 and 0 hide the spinner. The same status can thus end in
    // different blocks for the two kinds of request.
    struct Row {
        Value status;  // "result"."status"; null: missing
        bool upload;
        bool success;
        std::vector<std::string> shown;  // HUD displays after the screen's spinner
        Hud after;
    } rows[] = {
        {1, false, true, {}, Hud::Spinner},
        {"1", false, true, {}, Hud::Spinner},
        {-1, false, true, {"error:服务器异常"}, Hud::Error},
        {-2, false, true, {"error:服务器异常"}, Hud::Error},
        {0, false, false, {}, Hud::Spinner},
        {2, false, false, {}, Hud::Spinner},
        {Value(), false, false, {}, Hud::Spinner},
        {1, true, true, {}, Hud::Hidden},
        {-1, true, false, {"error:服务器异常"}, Hud::Error},
        {-2, true, false, {"error:服务器异常"}, Hud::Error},
        {0, true, false, {}, Hud::Hidden},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status.description() + (row.upload ? " upload" : " plain"));
        // The previous row's script was set to answer for good, so it is removed before this row's
        // reply is scripted.
        backend().clearScripts();
        Value result = Value{{"reason", "r"}};
        // A null status is left out altogether, so that row tests a missing key and not a key
        // holding null.
        if (!row.status.isNull()) result["status"] = row.status;
        // The top-level status is 0 while the rows that succeed have 1, "1", -1 or -2 inside
        // "result". The value handed to the success block therefore tells which of the two was
        // passed on.
        replyWith(Value{{"result", result}, {"status", 0}, {"datas", "payload"}});
        showSpinner();
        Outcome out = send(row.upload ? Value{{"ftype", 1}} : Value{{"a", 1}});
        ASSERT_TRUE(out.done());
        EXPECT_EQ(out.succeeded, row.success);
        if (row.success) {
            EXPECT_EQ(out.reply["datas"], Value("payload"));
            EXPECT_EQ(out.status, Value(0));  // the top-level "status", not the result's
        } else {
            ASSERT_TRUE(out.error.has_value());
            EXPECT_EQ(out.error->kind, kit::HttpError::Kind::Other);
        }
        // Hiding the HUD adds nothing to its history: an upload with status 1 expects an empty
        // list and yet Hidden. That is why the list and the final kind are both checked.
        EXPECT_EQ(shownSinceSpinner(), row.shown);
        EXPECT_EQ(kit::ProgressHUD::kind(), row.after);
    }
}

TEST_F(TransportTest, TopLevelStatusIsAbsentWhenTheReplyHasNone) {
    replyWith(ok());
    Outcome out = send(Value{{"a", 1}});
    ASSERT_TRUE(out.succeeded);
    // The status inside "result" must not stand in for the missing top-level one; the block gets
    // null.
    EXPECT_TRUE(out.status.isNull());
}

TEST_F(TransportTest, TimeOutAfterFifteenSecondsPlainAndThirtyFiveUpload) {
    stage("selfPhoto.jpg");
    // The back end takes the request but holds its reply back, so only the client's own time limit
    // can end the call.
    backend().injectFault(backend::Operation{}, backend::Fault::hold());
    for (bool upload : {false, true}) {
        SCOPED_TRACE(upload);
        kit::ProgressHUD::reset();
        backend().clearRequests();
        std::optional<kit::HttpError> error;
        CommonUtils::postWithUrlFunid(
            Effect::Reads, 7, 0, 1, upload ? Value{{"ftype", 1}} : Value{{"a", 1}}, 2, [](Value, Value) { FAIL(); },
            [&](const kit::HttpError& e) { error = e; });
        // The request travels over real I/O while the timeout follows the run loop's clock.
        // Waiting for its arrival first means that time is moved on for a request already under
        // way.
        ASSERT_TRUE(backend().waitForRequest([](const backend::ReceivedRequest&) { return true; }).has_value());
        kit::RunLoop::main().advance(14.5);
        EXPECT_FALSE(error.has_value());
        // Together with the 14.5 seconds above this makes 15.1 seconds for a plain post and 35.1
        // for an upload, just past their limits of 15 and 35.
        kit::RunLoop::main().advance(upload ? 20.6 : 0.6);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return error.has_value(); }, kit::testing::kRealWait));
        EXPECT_TRUE(error->isTimeout());
        EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{"error:请求超时"});
    }
    // Lets go of the replies that were held for both rounds once the client has given up on them.
    backend().releaseHeld();
}

TEST_F(TransportTest, RefusedConnectionAndHttpErrorShowNetworkFailure) {
    backend().injectFault(backend::Operation{}, backend::Fault::http500());
    Outcome bad = send(Value{{"a", 1}});
    ASSERT_TRUE(bad.error.has_value());
    // An answer with an error status and a refused connection differ in the error's kind, but the
    // user is shown the same text for both.
    EXPECT_EQ(bad.error->kind, kit::HttpError::Kind::BadStatus);
    EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{"error:网络异常"});

    // Clears the first failure's display, so the history compared below holds the second one
    // alone.
    kit::ProgressHUD::reset();
    backend().stop();  // nothing listens on its port any more
    Outcome refused = send(Value{{"a", 1}});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->kind, kit::HttpError::Kind::CannotConnect);
    EXPECT_EQ(kit::ProgressHUD::history(), std::vector<std::string>{"error:网络异常"});
}

TEST_F(TransportTest, UndecodableRepliesReachTheFailureBlockWhileTheHudFollowsTheRules) {
    using Hud = kit::ProgressHUD::Kind;
    // A reply that is not gzip leaves the spinner up and logs nothing, for both kinds of request.
    // One that unpacks but is no JSON is logged, and there the kinds part: a plain post hides the
    // spinner, an upload leaves it.
    struct Row {
        backend::Fault fault;
        bool upload;
        const char* description;
        Hud after;
        bool logged;
    } rows[] = {
        {backend::Fault::notGzip(), false, transport::kNotCompressed, Hud::Spinner, false},
        {backend::Fault::notGzip(), true, transport::kNotCompressed, Hud::Spinner, false},
        {backend::Fault::gzipNotJson(), false, transport::kNotJson, Hud::Hidden, true},
        {backend::Fault::gzipNotJson(), true, transport::kNotJson, Hud::Spinner, true},
    };
    stage("selfPhoto.jpg");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.description) + (row.upload ? " upload" : " plain"));
        backend().clearScripts();
        backend().injectFault(backend::Operation{}, row.fault);
        showSpinner();
        kit::log::clearCaptured();
        Outcome out = send(row.upload ? Value{{"ftype", 1}} : Value{{"a", 1}});
        ASSERT_TRUE(out.error.has_value());
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.error->kind, kit::HttpError::Kind::Other);
        EXPECT_EQ(out.error->description, row.description);
        // No error text is displayed in any row, not even where the spinner is hidden, so a caller
        // learns of the failure through its block.
        EXPECT_TRUE(shownSinceSpinner().empty());
        EXPECT_EQ(kit::ProgressHUD::kind(), row.after);
        auto logs = kit::log::captured();
        EXPECT_EQ(std::find(logs.begin(), logs.end(), "数据解析失败!") != logs.end(), row.logged);
    }
}

TEST_F(TransportTest, ParametersTheWriterCannotWriteAreNotSent) {
    replyWith(ok());
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so the string is not
    // valid UTF-8 and the JSON writer refuses it.
    Outcome out = send(Value{{"bad", std::string("\xC3\x28", 2)}});
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->kind, kit::HttpError::Kind::Other);
    EXPECT_EQ(out.error->description, transport::kNotWritable);
    // One past the last service, with parameters that are fine in themselves, so the service
    // number alone causes the failure.
    Outcome unknown = send(Value{{"a", 1}}, 6);
    ASSERT_TRUE(unknown.error.has_value());
    EXPECT_EQ(unknown.error->description, transport::kUnknownService);
    EXPECT_TRUE(backend().requests().empty());
}

// A device that has registered for push, so the header carries its id.
class PushRegisteredHost final : public TransportHost {
public:
    std::string userId() override { return ""; }
    Coordinate coordinate() override { return {23.5, 113.25}; }
    // A value that occurs nowhere else in the test, so a log line containing it can only have
    // taken it from the header.
    std::string pushClientId() override { return "push-cid-5521"; }
    std::string sex() override { return ""; }
    std::string configuredVersion() override { return ""; }
};

TEST_F(TransportTest, LogsCarryNoSecret) {
    TransportHost::install(std::make_shared<PushRegisteredHost>());
    stage("selfPhoto.jpg");
    replyWith(ok());
    kit::log::clearCaptured();
    // The parameters include a password and a token so that the form the transport logs has
    // something to leave out.
    ASSERT_TRUE(send(Value{{"ftype", 1}, {"password", "5f933566e6a228758725650790720349"}, {"token", "tok-123456"}})
                    .succeeded);
    auto received = backend().requests();
    ASSERT_EQ(received.size(), 1u);
    auto logs = kit::log::captured();
    // Guards against an empty success: if the transport logged no parameters at all, the searches
    // below would find nothing and prove nothing.
    bool loggedForm = false;
    for (const auto& line : logs) {
        SCOPED_TRACE(line);
        // rfind with position 0 looks only at the start of the line, so this is a test for the
        // prefix.
        if (line.rfind("请求的参数 == ", 0) == 0) loggedForm = true;
        // The device identifiers of the header are personal, as secret as the rest.
        const Value& header = received[0].data["phead"];
        // The sign and the device identifiers come from the request as received, because the
        // transport makes them and the test cannot know them beforehand.
        for (const std::string& secret : {salt(2), pkey(2), received[0].sign, std::string("5f933566e6a228758725650790720349"),
                                          std::string("tok-123456"), header["imei"].stringValue(),
                                          header["imsi"].stringValue(), std::string("push-cid-5521")}) {
            // An empty string is found in any line, so an empty secret would make the next check
            // fail for the wrong reason. It is caught here first.
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(line.find(secret), std::string::npos) << secret;
        }
    }
    EXPECT_TRUE(loggedForm);
    // The host is shared by the whole process, so it is taken out again to keep its push id from
    // later tests.
    TransportHost::install(nullptr);
}

}  // namespace
}  // namespace client
