// Multipart form bodies as the back end reads them: the parts a client's
// upload carries, and nothing from a body that is not a whole form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/MultipartForm.h"

namespace {

using backend::parseMultipart;
using Outcome = backend::MultipartForm::Outcome;

// Builds form bodies by hand and checks what parseMultipart makes of them. part() and kEnd write
// the delimiter lines, and kType is the content type that names their boundary, so the three must
// agree: a delimiter is the boundary's 24 dashes and name with two more dashes in front. The first
// test reads one good body part by part, and the second runs a table of bodies and compares the
// outcome and the number of parts.
const char* const kType = "multipart/form-data; boundary=------------------------b0undary";

// The line break after the content belongs to the delimiter that follows it, so it must not turn
// up in the content read back: "photos/a.jpg" comes back without it.
std::string part(const std::string& headers, const std::string& content) {
    return "--------------------------b0undary\r\n" + headers + "\r\n\r\n" + content + "\r\n";
}

const std::string kEnd = "--------------------------b0undary--\r\n";

TEST(MultipartFormTest, FieldsAndFilesInTheOrderSent) {
    const std::string body =
        part("Content-Disposition: form-data; name=\"key\"", "photos/a.jpg") +
        part("content-disposition: form-data; name=\"file\"; filename=\"a \\\"1\\\".jpg\"\r\nContent-Type: image/jpeg",
             std::string("\xFF\xD8\r\n--not-the-boundary\r\n\0\xFF\xD9", 27)) +
        part("Content-Disposition: form-data; name=empty", "") + kEnd;
    auto form = parseMultipart(kType, body, 10);
    ASSERT_EQ(form.outcome, backend::MultipartForm::Outcome::Read);
    const auto* parts = &form.parts;
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].name, "key");
    EXPECT_EQ((*parts)[0].content, "photos/a.jpg");
    EXPECT_EQ((*parts)[0].fileName, "");
    EXPECT_EQ((*parts)[1].name, "file");
    EXPECT_EQ((*parts)[1].fileName, "a \"1\".jpg");
    EXPECT_EQ((*parts)[1].contentType, "image/jpeg");
    // The explicit length keeps the zero byte, where a plain literal would end: 2 + 2 + 18 + 2 + 1
    // + 2 = 27 bytes. The line breaks and the leading dashes inside are content, since no boundary
    // follows them.
    EXPECT_EQ((*parts)[1].content, std::string("\xFF\xD8\r\n--not-the-boundary\r\n\0\xFF\xD9", 27));
    EXPECT_EQ((*parts)[2].name, "empty");
    EXPECT_EQ((*parts)[2].content, "");
}

TEST(MultipartFormTest, ABodyIsAWholeFormOrSaysWhyNot) {
    const std::string one = part("Content-Disposition: form-data; name=\"a\"", "1");
    struct Case {
        const char* name;
        std::string type;
        std::string body;
        std::size_t maxParts;
        Outcome outcome;
    };
    // The limit is inclusive: one part with maxParts 1 is read, two are refused. The 71 characters
    // of the long boundary are one more than the 70 that RFC 2046 allows.
    const Case cases[] = {
        {"whole", kType, one + kEnd, 1, Outcome::Read},
        {"quoted boundary, preamble", "multipart/form-data; boundary=\"------------------------b0undary\"",
         "preamble\r\n" + one + kEnd, 1, Outcome::Read},
        {"one part too many", kType, one + one + kEnd, 1, Outcome::TooManyParts},
        {"no closing delimiter", kType, one, 1, Outcome::NotAForm},
        {"part cut short", kType, "--------------------------b0undary\r\nContent-Disposition: form-data", 1, Outcome::NotAForm},
        {"no boundary", "multipart/form-data", one + kEnd, 1, Outcome::NotAForm},
        {"boundary too long", "multipart/form-data; boundary=" + std::string(71, 'b'), one + kEnd, 1, Outcome::NotAForm},
        {"another boundary", "multipart/form-data; boundary=other", one + kEnd, 1, Outcome::NotAForm},
        {"empty body", kType, "", 1, Outcome::NotAForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = parseMultipart(c.type, c.body, c.maxParts);
        EXPECT_EQ(form.outcome, c.outcome);
        // A body that is refused yields no parts at all, not even those read before the fault was
        // found.
        EXPECT_EQ(form.parts.size(), c.outcome == Outcome::Read ? 1u : 0u);
    }
}

}  // namespace
