// The caret in the demo's screens, as a person places and sees it: a tap
// inside the post being written puts the next key there (the tree and the
// picture agree), and the feedback page's e-mail field shows the end of a
// long address while it is typed, and its start once editing ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/render/Render.h"
#include "kit/ui/AttributedString.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/Caret.h"
#include "kit/ui/Image.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

class CaretScriptTest : public testsupport::ScriptShellTest {
protected:
    void run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        ASSERT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    }
    void step(const std::string& command) {
        std::ostringstream out;
        ASSERT_EQ(shell->execute(command, out), DemoShell::Outcome::Done) << command << "\n" << lastOf(out.str());
    }
    // The screen's pixels inside a rectangle (in points), drawn at two pixels a point.
    std::vector<std::uint8_t> pixelsIn(const kit::Rect& r) const {
        const kit::ImagePtr picture = kit::render::renderWindow(*shell->driver().window(), 2);
        std::vector<std::uint8_t> out;
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y) {
            for (int x = int(r.x * 2); x < int(r.maxX() * 2); ++x) {
                const kit::Color c = picture->pixel(x, y);
                out.insert(out.end(), {std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255)});
            }
        }
        return out;
    }
    // The left edge of the caret's bar in a rectangle of the screen (-1: none shows).
    double caretAt(const kit::Rect& r, const kit::Color& tint) const {
        const kit::ImagePtr picture = kit::render::renderWindow(*shell->driver().window(), 2);
        double left = -1;
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y) {
            for (int x = int(r.x * 2); x < int(r.maxX() * 2); ++x) {
                if (picture->pixel(x, y) == tint.withAlpha(1) && (left < 0 || x / 2.0 < left)) left = x / 2.0;
            }
        }
        return left;
    }
};

TEST_F(CaretScriptTest, AKeyGoesWhereATapInThePostBeingWrittenPutTheCaret) {
    ASSERT_TRUE(startShell()) << shell->error();
    run("wait 5\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\n"
        "tap 登录\nwait 1\ntab 1\nwait 1\ntap di_post_default\nwait 1\ntype aaaa bbbb cccc dddd\n");
    auto composer = shell->driver().first<kit::TextView>();
    ASSERT_TRUE(composer && composer->isFirstResponder()) << shell->tree();
    // A finger on the left of the second "b".
    const kit::Rect box = composer->convertRect(composer->textBox(), nullptr);
    // The text as drawn: the composer sets it in a font of its own (car mentions coloured).
    const kit::AttributedString& drawn = composer->attributedText();
    const kit::Font font = drawn.empty() ? composer->font : drawn.attributesAt(0).font.value_or(composer->font);
    const double line = kit::TextMetrics::layout("a", font, 0).lines.at(0).height;
    const double x = box.x + kit::TextMetrics::width("aaaa b", font) + 0.3 * kit::TextMetrics::width("b", font);
    step(kit::text::format("tapat %.1f %.1f", x, box.y + line / 2));
    step("type XX");
    EXPECT_NE(shell->tree().find("TextView \"aaaa bXXbbb cccc dddd\""), std::string::npos) << shell->tree();
    // The picture draws the caret right after what was typed.
    const double caret = box.x + kit::TextMetrics::width("aaaa bXX", font) - kit::Caret::kWidth / 2;
    EXPECT_NEAR(caretAt({box.x, box.y, box.width, line}, composer->tintColor), caret, 1);
}

TEST_F(CaretScriptTest, TheEmailFieldShowsTheEndOfALongAddressWhileTypedAndItsStartAfter) {
    ASSERT_TRUE(startShell()) << shell->error();
    run("wait 5\ntab 3\nscroll bottom\ntap 意见反馈\nwait 1\n");
    auto& person = shell->driver();
    auto email = person.find<kit::TextField>(kit::testing::Query::text("请输入您的邮箱，方便我们回复您"));
    ASSERT_TRUE(email) << shell->tree();
    const std::string start = "zhang.weiming.carclub.member2026@example-mail.";
    const std::vector<std::string> addresses = {start + "com.cn", start + "org.hk"};
    // While typed: the end shows (the two addresses look apart) and so does the caret.
    std::vector<std::vector<std::uint8_t>> typed;
    for (const std::string& address : addresses) {
        ASSERT_TRUE(person.clearText(email)) << person.lastError();
        step("type " + address);
        EXPECT_EQ(email->text(), address);
        const kit::Rect area = email->convertRect(email->textRect(), nullptr);
        typed.push_back(pixelsIn(area));
        // At the text's end, in sight at the right edge.
        const double end = area.maxX() - kit::Caret::kWidth;
        EXPECT_NEAR(caretAt(area, email->tintColor), end - kit::Caret::kWidth / 2, 1) << address;
    }
    EXPECT_NE(typed[0], typed[1]) << "the ends of the addresses are in sight";
    // Editing ended: the start shows, cut as before (the ends no longer show).
    std::vector<std::vector<std::uint8_t>> done;
    for (const std::string& address : addresses) {
        ASSERT_TRUE(person.clearText(email)) << person.lastError();
        step("type " + address);
        ASSERT_TRUE(person.dismissKeyboard());
        done.push_back(pixelsIn(email->convertRect(email->textRect(), nullptr)));
        EXPECT_LT(caretAt(email->frameInWindow(), email->tintColor), 0) << "no caret";
    }
    EXPECT_EQ(done[0], done[1]);
    EXPECT_NE(done[1], typed[1]);
    // Its first characters stand where a short text's would.
    email->setText("zhang.weiming");
    const kit::Rect area = email->convertRect(email->textRect(), nullptr);
    const double shortWidth = kit::TextMetrics::width("zhang.weimin", email->font);
    const kit::Rect head{area.x, area.y, shortWidth, area.height};
    const auto shortPixels = pixelsIn(head);
    email->setText(addresses[1]);
    EXPECT_EQ(pixelsIn(head), shortPixels);
}

// A tap inside a field scrolled to its text's end, on a screen whose tap
// anywhere ends editing: the caret goes to the character that was drawn
// under the finger, and the field stays scrolled where it was.
TEST_F(CaretScriptTest, ATapInAFieldScrolledToItsEndPutsTheCaretAtTheCharacterDrawnThere) {
    struct Case {
        const char* name;
        const char* opens;
        const char* placeholder;
        std::string typed;
        std::string before;  // the text before the character tapped
        std::string key;
        std::string after;   // the text once the key is typed
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string address = "zhang.weiming.carclub.member2026@example-mail.com.cn";
    const std::vector<Case> cases = {
        {"the login's phone field", "tab 3\ntap 手机号登录/注册\nwait 1\n", "请输入手机号", letters,
         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", "_",
         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ_KLMNOPQRSTUVWXYZ"},
        {"the feedback's e-mail field", "tab 3\nscroll bottom\ntap 意见反馈\nwait 1\n",
         "请输入您的邮箱，方便我们回复您", address, "zhang.weiming.carclub.member2026@", "X",
         "zhang.weiming.carclub.member2026@Xexample-mail.com.cn"},
    };
    ASSERT_TRUE(startShell()) << shell->error();
    run("wait 5\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.opens);
        auto field = shell->driver().find<kit::TextField>(kit::testing::Query::text(c.placeholder));
        ASSERT_TRUE(field) << shell->tree();
        step(std::string("type ") + c.placeholder + " = " + c.typed);
        // Drawn scrolled to its end: the finger lands on the left third of the character after `before`.
        const kit::Rect box = field->convertRect(field->textBox(), nullptr);
        const kit::Rect area = field->convertRect(field->textRect(), nullptr);
        ASSERT_LT(box.x, area.x) << "scrolled";
        const double x = box.x + kit::TextMetrics::width(c.before, field->font) +
                         0.3 * kit::TextMetrics::width(c.typed.substr(c.before.size(), 1), field->font);
        ASSERT_GT(x, area.x);
        step(kit::text::format("tapat %.1f %.1f", x, area.midY()));
        step("type " + c.key);
        EXPECT_EQ(field->text(), c.after);
        // Still scrolled, the caret drawn just after the key, where the character tapped stood.
        const kit::Rect now = field->convertRect(field->textBox(), nullptr);
        EXPECT_LT(now.x, area.x) << "the field kept its scroll";
        const double caret = now.x + kit::TextMetrics::width(c.before + c.key, field->font) - kit::Caret::kWidth / 2;
        EXPECT_NEAR(caretAt(area, field->tintColor), caret, 1);
        EXPECT_NEAR(caret, x + kit::TextMetrics::width(c.key, field->font), kit::TextMetrics::width("W", field->font));
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*kit::render::renderWindow(*shell->driver().window(), 2),
                                  std::string(dir) + "/caret-" + c.placeholder + ".png");
        }
        step("back");
        shell->driver().advance(1);
    }
}

}  // namespace
}  // namespace client
