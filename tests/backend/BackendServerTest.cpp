/*
 * Sends real HTTP requests to a back end running in the same process and checks both ends of each
 * exchange: what the client gets back, and what the server recorded about the request. The fixture
 * signs a request, exchange() turns the main run loop until the client's callback marks the Answer
 * done, and reply() inflates and parses the gzip body. Every test gets a server of its own from
 * SetUp, so scripts, faults, routes and store changes end with the test. Within one test they add
 * up, which is why loops clear the request log before counting entries and why the order of the
 * calls often decides the result.
 */
#include "tests/backend/BackendServerFixture.h"

#include <string>
#include <vector>

#include "backend/server/Registry.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace {

using backend::BackendServer;
using backend::Fault;
using backend::Operation;
using backend::Times;
using backend::testing::Answer;
using backend::testing::BackendServerTest;

TEST_F(BackendServerTest, SignedRequestIsAnsweredWithGzipFixtureAndReadBack) {
    kit::Value data = newsData(1);
    // Non-ASCII letters, and the characters that have a meaning in a form body (& + = %). The sign
    // is made over the text before encoding, so a slip in encoding or decoding would show as a
    // different dataText and an invalid sign.
    data["text"] = "澜岳 S5 & a+b=c 100%";
    auto a = exchange(signedRequest(3, 7, data));

    ASSERT_EQ(a->status, 200);
    EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), "one");
    EXPECT_EQ(reply(*a)["result"]["status"].intValue(), 1);

    auto seen = server_->requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& r = seen[0];
    // Prefix, funid and rd come from the address that url() builds; handle, shandle and pkey are
    // fields of the form.
    EXPECT_EQ(r.prefix, "vantrel_news");
    EXPECT_EQ(r.serviceIndex, 3);
    EXPECT_EQ(r.funid, 7);
    EXPECT_EQ(r.rd, "1773540000");
    EXPECT_EQ(r.handle, "0");
    EXPECT_EQ(r.shandle, "1");
    EXPECT_EQ(r.pkey, service(3)["pkey"].stringValue());
    EXPECT_TRUE(r.signValid);
    EXPECT_TRUE(r.pkeyValid);
    // signedRequest() wrote data to text by itself, so this also relies on json::write giving the
    // same text for the same value each time.
    EXPECT_EQ(r.dataText, kit::json::write(data).value());
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.opType(), 1);
    EXPECT_FALSE(r.multipart);
    EXPECT_EQ(r.rejection, "");
    // The client writes fields in ascending order of name.
    EXPECT_EQ(r.fieldOrder, (std::vector<std::string>{"data", "handle", "pkey", "shandle", "sign"}));
}

TEST_F(BackendServerTest, BadSignatureKeyOrDataIsRejectedAndRecorded) {
    struct Case {
        const char* field;
        std::string value;
        const char* rejection;
    };
    std::string text = kit::json::write(newsData(1)).value();
    std::string salt = service(3)["salt"].stringValue();
    // The right digest in capital letters. It must be refused, so the sign is compared with regard
    // to case.
    std::string upper = kit::text::toUpper(kit::digest::md5Hex(salt + text + salt));
    // The salt of another service signs nothing here.
    std::string otherSalt = service(5)["salt"].stringValue();
    // The sign covers the salt and the data text, not the pkey. Changing pkey therefore leaves the
    // sign valid, and the refusal can come from the key alone.
    const Case cases[] = {
        {"sign", "0123456789abcdef0123456789abcdef", "sign error"},
        {"sign", upper, "sign error"},
        {"sign", kit::digest::md5Hex(otherSalt + text + otherSalt), "sign error"},
        {"pkey", service(5)["pkey"].stringValue(), "pkey error"},
        {"pkey", "", "pkey error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        server_->clearRequests();
        // A new request for each case, so that a field spoiled in one pass does not carry over
        // into the next.
        auto req = signedRequest(3, 7, newsData(1));
        setField(req, c.field, c.value);
        auto a = exchange(req);
        // A refusal is a normal gzip reply whose result has status 0, and the log entry carries
        // the same reason.
        EXPECT_EQ(reply(*a), kit::Value({{"result", kit::Value{{"status", 0}, {"reason", c.rejection}}}}));
        ASSERT_EQ(server_->requests().size(), 1u);
        EXPECT_EQ(server_->requests()[0].rejection, c.rejection);
    }

    // Signed correctly, but "data" is not a JSON object.
    server_->clearRequests();
    auto req = signedRequest(3, 7, newsData(1));
    std::string bad = "{not json";
    setField(req, "data", bad);
    // Signed again over the bad text. With the old sign the request would be refused with "sign
    // error", and the data check would not be seen.
    setField(req, "sign", kit::digest::md5Hex(salt + bad + salt));
    auto a = exchange(req);
    EXPECT_EQ(reply(*a)["result"]["reason"].stringValue(), "data error");
    ASSERT_EQ(server_->requests().size(), 1u);
    EXPECT_TRUE(server_->requests()[0].signValid);
    EXPECT_FALSE(server_->requests()[0].dataParsed);
}

TEST_F(BackendServerTest, FixtureIsFoundByFunctionAndOpType) {
    struct Case {
        kit::Value opType;
        const char* first;
    };
    // Op_type 1 is served from 7-op1.json; 3 has no 7-op3.json and falls back to 7.json. A null
    // value makes newsData() leave op_type out altogether.
    const Case cases[] = {
        {1, "one"},
        {"2", "two"},          // a numeric string reads as its number
        {3, "plain"},          // no file of its own: the function's file
        {kit::Value(), "plain"},
        {"../7-op1", "plain"}, // never part of a path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opType.description());
        auto a = exchange(signedRequest(3, 7, newsData(c.opType)));
        EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), c.first);
    }

    server_->clearRequests();
    // Function 8 has neither a file for the op_type nor a plain one, so the fallback fails too.
    auto a = exchange(signedRequest(3, 8, newsData(1)));
    EXPECT_EQ(reply(*a), kit::Value({{"result", kit::Value{{"status", 0}, {"reason", "no fixture"}}}}));
    EXPECT_EQ(server_->requests().at(0).rejection, "no fixture");
}

TEST_F(BackendServerTest, ReplyAskedAgainIsTheSameBytesAndAChangedOneIsNew) {
    auto ask = [&](int op) { return *exchange(signedRequest(3, 7, newsData(op))); };
    const Answer first = ask(1);
    EXPECT_EQ(reply(first)["list"].at(0).stringValue(), "one");
    EXPECT_EQ(ask(2).body, ask(2).body);
    // Op_type 2 was asked in between, so the repeated bytes do not depend on asking the same thing
    // twice in a row.
    EXPECT_EQ(ask(1).body, first.body);

    // The same request after the operation's data changed: the new reply, never the bytes sent before.
    writeFixture("vantrel_news/7-op1.json", R"({"result":{"status":1,"reason":""},"list":["one, changed"]})");
    // The file was rewritten under the running server, with no restart and no call to tell it so.
    const Answer changed = ask(1);
    EXPECT_NE(changed.body, first.body);
    EXPECT_EQ(reply(changed)["list"].at(0).stringValue(), "one, changed");
    EXPECT_EQ(reply(ask(2))["list"].at(0).stringValue(), "two");
}

TEST_F(BackendServerTest, ScriptedReplyReplacesFixtureOnceOrAlways) {
    kit::Value once{{"result", kit::Value{{"status", 1}}}, {"list", kit::Value::array({"scripted"})}};
    kit::Value always{{"result", kit::Value{{"status", 1}}}, {"list", kit::Value::array({"always"})}};
    // The service can be named by prefix or by index: "vantrel_news" here and 3 on the next line
    // are the same one. Without a Times argument a script is used once.
    server_->script(Operation("vantrel_news", 7, 1), once);
    server_->script(Operation(3, 7), always, Times::Always);

    // Op_type 2 is asked first: the one-time script names op_type 1, so this request must neither
    // get it nor use it up.
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(2))))["list"].at(0).stringValue(), "always");
    // The script for one op_type wins over the general one, although the general one was added
    // later. The next request finds it spent and gets "always".
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "scripted");
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "always");

    server_->clearScripts();
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(1))))["list"].at(0).stringValue(), "one");
}

TEST_F(BackendServerTest, InjectedFaultsShapeTheAnswer) {
    // HTTP 500.
    server_->injectFault(Operation(3, 7), Fault::http500(), Times::Once);
    auto a = exchange(signedRequest(3, 7, newsData(1)));
    // The client reports an error and still hands over the response, which is how the status
    // reaches the Answer.
    EXPECT_EQ(a->error.kind, kit::HttpError::Kind::BadStatus);
    EXPECT_EQ(a->status, 500);

    // A body that is not gzip: the JSON reply in plain.
    server_->injectFault(Operation(3, 7), Fault::notGzip(), Times::Once);
    a = exchange(signedRequest(3, 7, newsData(1)));
    EXPECT_FALSE(kit::gzip::inflate(a->body));
    EXPECT_EQ(kit::json::parse(a->body).value_or(kit::Value())["list"].at(0).stringValue(), "one");

    // Gzip of a text that is not JSON.
    server_->injectFault(Operation(3, 7), Fault::gzipNotJson(), Times::Once);
    a = exchange(signedRequest(3, 7, newsData(1)));
    // Asserted, not just expected, because the next line dereferences the inflated text.
    ASSERT_TRUE(kit::gzip::inflate(a->body));
    EXPECT_FALSE(kit::json::parse(*kit::gzip::inflate(a->body)));

    // Statuses: the payload stays, "result"."status" changes.
    for (int status : {-1, -2, 0}) {
        // Used once, so each pass spends its own fault before the next status is injected.
        server_->injectFault(Operation::all(), Fault::resultStatus(status), Times::Once);
        kit::Value r = reply(*exchange(signedRequest(3, 7, newsData(1))));
        EXPECT_EQ(r["result"]["status"], kit::Value(status));
        EXPECT_EQ(r["list"].at(0).stringValue(), "one");
    }

    // One-shot faults are used up; standing ones stay for matching requests only.
    server_->injectFault(Operation(5, 1), Fault::http500());
    EXPECT_EQ(exchange(signedRequest(3, 7, newsData(1)))->status, 200);
    EXPECT_EQ(exchange(signedRequest(5, 1, newsData(1)))->status, 500);
    EXPECT_EQ(exchange(signedRequest(5, 1, newsData(1)))->status, 500);
}

TEST_F(BackendServerTest, HeldReplyWaitsUntilReleasedOrStopped) {
    server_->injectFault(Operation::all(), Fault::hold(), Times::Once);
    auto a = send(signedRequest(3, 7, newsData(1)));
    ASSERT_TRUE(server_->waitForRequest([](const auto& r) { return r.funid == 7; }));
    // A recorded request is not yet proof that its reply is held. The count is awaited before the
    // next send, because the fault matches every operation and the later request could otherwise
    // take it.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server_->heldCount() == 1; }, kit::testing::kRealWait));
    // A later request is answered while the held one still waits.
    auto later = send(signedRequest(3, 7, newsData(2)));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return later->done; }, kit::testing::kRealWait));
    EXPECT_FALSE(a->done);

    server_->releaseHeld();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return a->done; }, kit::testing::kRealWait));
    EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), "one");

    // A held reply never keeps stop() waiting.
    server_->injectFault(Operation::all(), Fault::hold(), Times::Once);
    auto b = send(signedRequest(3, 7, newsData(1)));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server_->heldCount() == 1; }, kit::testing::kRealWait));
    // Stopped with the reply to b still held. TearDown calls stop() again, so a second call has to
    // be harmless.
    server_->stop();
    // Checked without waiting: the held reply must be let go by the time stop() returns.
    EXPECT_EQ(server_->heldCount(), 0);
}

TEST_F(BackendServerTest, ClientTimingOutOnAHeldReplyLeavesTheServerServing) {
    server_->injectFault(Operation(3, 7), Fault::hold(), Times::Once);
    auto a = send(signedRequest(3, 7, newsData(1)));
    // The reply must be held before time is moved on, or the client could time out before the
    // fault has been used.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server_->heldCount() == 1; }, kit::testing::kRealWait));
    // Moves the run loop's time forward past the client's time limit, so the timeout comes without
    // a real wait.
    kit::RunLoop::main().advance(16);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return a->done; }, kit::testing::kRealWait));
    EXPECT_TRUE(a->error.isTimeout());

    // The held reply then goes to a closed connection.
    server_->releaseHeld();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return server_->heldCount() == 0; }, kit::testing::kRealWait));
    // The fault was used up by the first request, so this one is answered normally and shows that
    // writing to the dead connection did no lasting harm.
    EXPECT_EQ(reply(*exchange(signedRequest(3, 7, newsData(2))))["list"].at(0).stringValue(), "two");
}

TEST_F(BackendServerTest, DelayHoldsTheReplyForRealSeconds) {
    server_->injectFault(Operation(3, 7), Fault::delay(0.3), Times::Once);
    double start = kit::Clock::realSeconds();
    auto a = exchange(signedRequest(3, 7, newsData(1)));
    // The bound is 0.29 for a delay of 0.3, which leaves a little room for timer and clock to
    // differ. There is no tight upper bound, since a busy machine may take longer.
    EXPECT_GE(kit::Clock::realSeconds() - start, 0.29);
    EXPECT_EQ(reply(*a)["list"].at(0).stringValue(), "one");
}

TEST_F(BackendServerTest, MultipartUploadIsDecodedWithItsFilePart) {
    kit::Value data = newsData(1);
    data["ftype"] = 1;
    auto req = signedRequest(2, 5, data);
    req.multipart = true;
    // The length is given explicitly: four raw bytes and the five of " jpeg" make the 9 checked
    // below. The raw bytes are not valid UTF-8, so the part has to travel as binary.
    req.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", std::string("\xFF\xD8\xFF\xE0 jpeg", 9)};
    auto a = exchange(req);
    // Just the HTTP status is checked, since this test writes no fixture for the function; the
    // recorded request is what matters.
    EXPECT_EQ(a->status, 200);

    auto r = server_->requests().at(0);
    EXPECT_TRUE(r.multipart);
    EXPECT_TRUE(r.signValid);
    EXPECT_EQ(r.prefix, "vantrel_account");
    EXPECT_EQ(r.data["ftype"].intValue(), 1);
    ASSERT_TRUE(r.file);
    EXPECT_EQ(r.file->name, "icon");
    EXPECT_EQ(r.file->fileName, "userIcon.jpg");
    EXPECT_EQ(r.file->contentType, "image/jpeg");
    EXPECT_EQ(r.file->size, 9u);
    // The form fields come in order of name and the file part after them: "icon" stands last,
    // although by name it would fall between "handle" and "pkey".
    EXPECT_EQ(r.fieldOrder, (std::vector<std::string>{"data", "handle", "pkey", "shandle", "sign", "icon"}));
}

TEST_F(BackendServerTest, RawFieldOrderIsKeptAsSent) {
    auto req = signedRequest(3, 7, newsData(1));
    std::string body;
    // An order that is neither the sorted one nor that of signedRequest(). Values are encoded
    // because the JSON text holds characters that are special in a form body.
    for (const char* name : {"sign", "shandle", "data", "pkey", "handle"}) {
        for (const auto& [k, v] : req.form) {
            if (k == name) body += (body.empty() ? "" : "&") + k + "=" + kit::text::urlEncode(v);
        }
    }
    // With the form emptied, the hand-made body goes out as it is; fields left in the form would
    // be written in order of name. The content type must then be given by hand.
    req.form.clear();
    req.body = body;
    req.contentType = "application/x-www-form-urlencoded";
    exchange(req);
    auto r = server_->requests().at(0);
    EXPECT_TRUE(r.signValid);
    EXPECT_EQ(r.fieldOrder, (std::vector<std::string>{"sign", "shandle", "data", "pkey", "handle"}));
}

// A handler registered the way handler files register theirs.
const backend::HandlerRegistration countCalls("vantrel_report", 901, std::nullopt, [](backend::ServiceCall& call) {
    // The function seeds the counter at 10 when the store has none. The result is a reference into
    // the store, so the next line changes the kept value: the first call answers 11, the second
    // 12.
    kit::Value& counter = call.store.at("calls", [] { return kit::Value{{"count", 10}}; });
    counter["count"] = counter["count"].intValue() + 1;
    // A fixture, where there is one, is the base of the reply and the count is added to it;
    // without one a bare success is used.
    kit::Value reply = call.fixture.value_or(kit::Value{{"result", kit::Value{{"status", 1}}}});
    reply["count"] = counter["count"];
    return reply;
});

TEST_F(BackendServerTest, HandlersComputeRepliesFromTheStore) {
    writeFixture("vantrel_report/901.json", R"({"result":{"status":1,"reason":""},"name":"seeded"})");
    EXPECT_EQ(reply(*exchange(signedRequest(4, 901, newsData(1))))["count"].intValue(), 11);
    kit::Value second = reply(*exchange(signedRequest(4, 901, newsData(2))));
    EXPECT_EQ(second["count"].intValue(), 12);
    EXPECT_EQ(second["name"].stringValue(), "seeded");

    // A server's own handler for one op_type wins over the general one.
    server_->addHandler("vantrel_report", 901, 2, [](backend::ServiceCall& call) {
        return kit::Value{{"result", kit::Value{{"status", 1}}}, {"seen", call.request.data["op_type"]}};
    });
    EXPECT_EQ(reply(*exchange(signedRequest(4, 901, newsData(2))))["seen"].intValue(), 2);
    // The op_type 2 handler answered the request before this one without touching the counter, so
    // it goes from 12 to 13.
    EXPECT_EQ(reply(*exchange(signedRequest(4, 901, newsData(1))))["count"].intValue(), 13);
    server_->withStore([](backend::Store& s) { EXPECT_EQ(s.at("calls")["count"].intValue(), 13); });
}

TEST_F(BackendServerTest, ListedRecordsGoOutAsStoredWithTheirChangesAndPeopleAsKnown) {
    // This replaces the server, so it has to come before the store is filled and the handler
    // added; both would be lost with the old one.
    restartOnShippedFixtures();
    const std::string storedHost = settings_["backend"]["host"].stringValue();
    server_->withStore([&](backend::Store& s) {
        s.at("shelf") = kit::Value{{"rows", kit::Value::array({
            kit::Value{{"uid", "10086"}, {"nickname", "旧名"}, {"pic", "http://" + storedHost + "/a.jpg"}},
            kit::Value{{"name", "b"}, {"note", "kept"}},
        })}};
    });
    server_->addHandler("QA_platform", 96, std::nullopt, [](backend::ServiceCall& call) {
        // The person is renamed on the way: a kept reply names them so, a refused one as before.
        call.store.db().run("UPDATE users SET nickname = ? WHERE uid = ?", {"路上改的名", "10086"});
        // The listed records point at rows inside the store instead of copying them. Changes go
        // into each record's own "changed" part, and the rows must stay in place until the reply
        // is written.
        const kit::Value& rows = call.store.read("shelf")["rows"];
        std::vector<backend::KeptRecord> listed{{&rows.at(0)}, {&rows.at(1)}};
        listed[1].changed["name"] = "changed";
        listed[1].changed["added"] = 1;
        call.lists["rows"] = std::move(listed);
        // This top-level status is what tells a refused call from a kept one here; the status
        // inside "result" is 1 in both cases.
        const int status = call.request.data["refuse"].intValue() == 1 ? 0 : 1;
        return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", status},
                          {"rows", "replaced by the list"}, {"other", 2}};
    });
    // The refused case must run first. Once the accepted call has renamed the user, the name "as
    // before" would already be the new one.
    const struct {
        int refuse;
        const char* name;
    } cases[] = {{1, "老司机阿杰"}, {0, "路上改的名"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        const kit::Value answer = callAs("10086", 0, 96, kit::Value{{"refuse", c.refuse}});
        EXPECT_EQ(answer["status"].intValue(), 1 - c.refuse);
        EXPECT_EQ(answer["other"].intValue(), 2);
        const kit::Value& rows = answer["rows"];
        // callAs() gives a null value when the HTTP status is not 200, so the size is asserted
        // before any row is read.
        ASSERT_EQ(rows.size(), 2u) << answer.description();
        // Neither expected name is the one stored in the row: the nickname follows the users table
        // by uid.
        EXPECT_EQ(rows.at(0)["nickname"].stringValue(), c.name);
        // The stored address names the host from the settings; the reply must name the host and
        // port this server really listens on.
        EXPECT_EQ(rows.at(0)["pic"].stringValue(), "http://" + server_->hostAndPort() + "/a.jpg");
        // "name" is overridden, "added" is new, and "note" comes through from the stored row.
        EXPECT_EQ(rows.at(1), (kit::Value{{"name", "changed"}, {"note", "kept"}, {"added", 1}})) << rows.at(1).description();
    }
    // What was sent changed nothing the store keeps.
    server_->withStore([](backend::Store& s) {
        EXPECT_EQ(s.read("shelf")["rows"].at(1), (kit::Value{{"name", "b"}, {"note", "kept"}}));
    });
}

TEST_F(BackendServerTest, AddedRoutesServePlainHttp) {
    server_->addRoute("GET", "/sns/oauth2/access_token", [](backend::RouteCall& call) {
        return backend::HttpReply::json(kit::Value{{"code", call.http.queryValue("code")}});
    });
    server_->addRoute("POST", "/upload/*", [](backend::RouteCall& call) {
        return backend::HttpReply::json(kit::Value{{"key", call.http.formValue("key")},
                                                   {"size", int(call.http.file ? call.http.file->size : 0)}});
    });

    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    // The code is sent as c%2B1 and must reach the handler decoded, as c+1.
    get.url = "http://" + server_->hostAndPort() + "/sns/oauth2/access_token?appid=x&code=c%2B1";
    auto a = exchange(get);
    // Replies of added routes are plain JSON, so the body is parsed directly and not through
    // reply(), which expects gzip.
    EXPECT_EQ(kit::json::parse(a->body).value_or(kit::Value())["code"].stringValue(), "c+1");

    kit::HttpRequest up;
    // No method is set, and the request still matches a POST route: POST is the default of
    // HttpRequest.
    up.url = "http://" + server_->hostAndPort() + "/upload/bucket";
    up.multipart = true;
    up.form = {{"key", "post/a.jpg"}, {"token", "t"}};
    up.file = kit::HttpFilePart{"file", "a.jpg", "image/jpeg", "abcd"};
    a = exchange(up);
    kit::Value r = kit::json::parse(a->body).value_or(kit::Value());
    EXPECT_EQ(r["key"].stringValue(), "post/a.jpg");
    EXPECT_EQ(r["size"].intValue(), 4);
    auto call = server_->waitForRouteCall([](const auto& c) { return c.path == "/upload/bucket"; });
    ASSERT_TRUE(call);
    EXPECT_EQ(call->formValue("token"), "t");

    kit::HttpRequest missing = get;
    missing.url = "http://" + server_->hostAndPort() + "/nowhere";
    EXPECT_EQ(exchange(missing)->status, 404);
    // An unknown service prefix is no service.
    missing = signedRequest(3, 7, newsData(1));
    missing.url = "http://" + server_->hostAndPort() + "/other_service/common?funid=1";
    // The request is well signed, yet it gets a plain 404 and not a reply with status 0 and a
    // reason, as refusals by a known service do.
    EXPECT_EQ(exchange(missing)->status, 404);
}

TEST(BuiltInHandlers, EachRequestHasOneHandler) {
    // Two handlers of one request: only the last registered would answer,
    // and which one that is depends on the link order.
    EXPECT_EQ(backend::Registry::builtIn().repeatedHandlers(), std::vector<std::string>{});
}

}  // namespace
