// The screen as text is what the demo writes to a person's terminal: what a
// page or a person typed shows in it as written, but a line break, a
// terminal escape or another control character in it is written as an
// escape, so no text on the screen starts a line of its own or reaches the
// terminal as a command.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

class ScreenTreeTest : public testsupport::FoundationTest {};

TEST_F(ScreenTreeTest, TextOnTheScreenIsPrintedWithItsControlCharactersEscaped) {
    auto host = std::make_shared<ViewController>();
    // A clear screen, a terminal title set by escape, a carriage return, C1's CSI, DEL.
    const std::string forged = "a\x1b[2J\x1b]0;FORGED\x07 b\rc\xc2\x9b" "2J\x7f";
    const std::string shown = "a\\x1B[2J\\x1B]0;FORGED\\x07 b\\rc\\u009B2J\\x7F";
    host->setTitle("标题 " + forged);
    auto label = std::make_shared<Label>(Rect{10, 100, 300, 40});
    label->setText("标签 " + forged);
    host->view()->addSubview(label);
    auto web = std::make_shared<WebView>(Rect{0, 200, 375, 400});
    host->view()->addSubview(web);
    Driver driver(host);
    web->loadHTMLString("<html><head><title>页 a&#27;[2J</title></head><body><p>段 a&#27;[2J&#27;]0;FORGED&#7; b&#13;c&#127;</p>"
                        "<a href=\"/x\">链 a&#27;[2J</a></body></html>",
                        "http://www.vantrel.test/p.html");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !web->isLoading(); }, 60));
    driver.settle();

    const std::string screen = ScreenTree::print(driver.window());
    EXPECT_NE(screen.find("\"标签 " + shown + "\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"标题 " + shown + "\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("段 a\\x1B[2J\\x1B]0;FORGED\\x07 b c\\x7F"), std::string::npos) << screen;
    EXPECT_NE(screen.find("链 a\\x1B[2J"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"页 a\\x1B[2J\""), std::string::npos) << screen;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const auto b = static_cast<unsigned char>(screen[i]);
        const bool c1 = b == 0xC2 && i + 1 < screen.size() && static_cast<unsigned char>(screen[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(screen[i + 1]) < 0xA0;
        ASSERT_FALSE((b < 0x20 && b != '\n') || b == 0x7F || c1) << "a control character at " << i << " of\n" << screen;
    }
}

}  // namespace
}  // namespace kit::testing
