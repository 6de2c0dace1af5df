// A page's scripts are found as a browser finds them, its tags in any case,
// and those inside comments left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/web/PageScriptSources.h"

namespace pagescriptsources_test {

// Each row pairs a page's HTML with the scripts expected from it; flattening the result to strings
// lets one vector comparison check their number, order and content.
TEST(PageScriptSourcesTest, ScriptsAreFoundInAnyCaseOutsideComments) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> found;  // code, or "src " and the address
    };
    std::string manyComments;
    // The numbers 0 to 199 make the comments differ, and 段 takes three bytes in UTF-8, so a
    // position counted in characters would fall 400 bytes short after one run of this text.
    for (int i = 0; i < 200; ++i) manyComments += "<!-- " + std::to_string(i) + " --><p>段</p>";
    const Case cases[] = {
        {"lower case", "<p>a</p><script>x=1;</script>", {"x=1;"}},
        {"upper case", "<P>a</P><SCRIPT>x=1;</SCRIPT><Script Type=\"Text/JavaScript\">y=2;</sCrIpT >", {"x=1;", "y=2;"}},
        {"an external one", "<SCRIPT SRC=\"/a.js\"></SCRIPT>", {"src http://www.vantrel.test/a.js"}},
        {"inside a comment", "<!-- <script>x=1;</script> --><script>y=2;</script>", {"y=2;"}},
        {"a comment in its code", "<script>x='<!--';</script><script>y=2;</script>", {"x='<!--';", "y=2;"}},
        {"after many comments", manyComments + "<SCRIPT>x=1;</SCRIPT>" + manyComments + "<script>y=2;</script>",
         {"x=1;", "y=2;"}},
        {"a comment never closed", "<script>x=1;</script><!-- <script>y=2;</script>", {"x=1;"}},
        {"never closed", "<script>x=1;", {"x=1;"}},
        {"of another type", "<script type=\"text/template\">x</script><SCRIPT>y=2;</SCRIPT>", {"y=2;"}},
        {"none", "<p>scripts</p><scrip>x</scrip>", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const auto& s : kit::pageScriptSources(c.html, "http://www.vantrel.test/p.html")) {
            // An empty src marks inline code. Otherwise only the address is compared, already
            // resolved against the page's, so "/a.js" must come back absolute.
            found.push_back(s.src.empty() ? s.code : "src " + s.src);
        }
        // EXPECT rather than ASSERT lets the later rows run after a mismatch.
        EXPECT_EQ(found, c.found) << c.name;
    }
}

}  // namespace pagescriptsources_test
