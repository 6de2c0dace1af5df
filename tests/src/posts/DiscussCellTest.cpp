// The post cell and its shared rules: the row-height rule against the laid
// out cell for posts of every kind, a reused cell, the tag row, topic mode,
// web covers, the sticky cell, the counts and the hex colours, and the
// voice bubble's two forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/Json.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Button.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussTopCell.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/posts/PostText.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace discuss_cell_test {

// Text that does not parse becomes a null value, so a slip in a test's JSON shows up as missing
// fields and not as a parse error.
kit::Value json(const std::string& text) { return kit::json::parse(text).value_or(kit::Value()); }

// Addresses are numbered from 0 so that every picture has its own; n of 0 gives an empty list, not
// null.
kit::Value pictures(int n) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) list.push(kit::Value{{"image", "http://img.vantrel.test/post/" + std::to_string(i) + ".jpg"}});
    return list;
}

class DiscussCellTest : public kit::testsupport::FoundationTest {
protected:
    std::shared_ptr<DiscussCell> fill(const kit::Value& d, bool topic = false) {
        auto cell = std::make_shared<DiscussCell>();
        // Set before the post, because filling the cell depends on it: topic mode changes links,
        // colour, tags and buttons.
        cell->isTopic = topic;
        cell->setPost(std::make_shared<DiscussPost>(d));
        return cell;
    }
    // The lowest edge of what the cell shows.
    static double shownBottom(DiscussCell& cell) {
        // Starts at the text, which each cell has, and moves down for every part in use. The voice
        // bubble may be null and the picture area may be hidden, so both are tested first.
        double bottom = cell.content->frame().maxY();
        if (cell.playView) bottom = std::max(bottom, cell.playView->frame().maxY());
        if (!cell.imageAreaView->hidden) bottom = std::max(bottom, cell.imageAreaView->frame().maxY());
        // Tags are measured one by one, so an empty tag row adds nothing. Their frames are
        // relative to the row, hence the added y.
        for (const auto& v : cell.tagView->subviews()) {
            bottom = std::max(bottom, cell.tagView->frame().y + v->frame().maxY());
        }
        return bottom;
    }
    static std::vector<std::string> tagTexts(DiscussCell& cell) {
        std::vector<std::string> out;
        for (const auto& v : cell.tagView->subviews()) {
            // Anything in the row that is not a label is passed over.
            if (auto l = std::dynamic_pointer_cast<kit::Label>(v)) out.push_back(l->text());
        }
        return out;
    }
};

// The height rule computes a row from the post's data alone, while the cell lays itself out on its
// own. The two must agree, or rows would cut their content or leave holes.
TEST_F(DiscussCellTest, RowHeightFitsTheLaidOutCell) {
    const std::string longText(300, 'x');
    const kit::Value tag = kit::Value::array({kit::Value{{"display", 1}, {"postTagName", "自驾游记"}, {"postTagId", 103}}});
    // A gap of 14 or 18 must be met exactly: 18 where pictures come last, 14 under text and web
    // covers. With -1 the row only has to leave 10 points or more, as for clips and tags.
    const struct {
        const char* kind;
        kit::Value post;
        bool topic;
        double gap;  // exactly this much under the content; <0: only that it fits
    } cases[] = {
        {"text", kit::Value{{"content", "提车一周小结"}}, false, 14},
        {"long text", kit::Value{{"content", longText}}, false, 14},
        {"one picture", kit::Value{{"content", "图"}, {"postImages", pictures(1)}}, false, 18},
        {"four pictures", kit::Value{{"content", "图"}, {"postImages", pictures(4)}}, false, 18},
        {"nine pictures", kit::Value{{"content", "图"}, {"postImages", pictures(9)}}, false, 18},
        {"web cover", kit::Value{{"content", "网页"}, {"displayType", 1}, {"topic", "标题"}}, false, 14},
        {"clip", kit::Value{{"content", "语音"}, {"voice", ""}, {"vlength", 8}}, false, -1},
        {"four with a clip and tags",
         kit::Value{{"content", "看@澜岳 S5"}, {"postImages", pictures(4)}, {"voice", "v"}, {"vlength", 60}, {"postRefTags", tag}},
         false, -1},
        {"tags", kit::Value{{"content", "标签"}, {"postRefTags", tag}}, false, -1},
        {"topic post", kit::Value{{"content", "#自驾318#第七天"}, {"postThemeId", 7}, {"postRefTags", tag}, {"postImages", pictures(2)}},
         true, 18},
    };
    for (const auto& c : cases) {
        auto cell = fill(c.post, c.topic);
        const double row = PostText::rowHeight(cell->post()->dataSource, c.topic);
        // What remains of the row below the lowest thing shown; a negative number would mean the
        // content is cut off.
        const double under = row - shownBottom(*cell);
        if (c.gap >= 0) {
            EXPECT_DOUBLE_EQ(under, c.gap) << c.kind;
        } else {
            EXPECT_GE(under, 10) << c.kind;
        }
    }
}

// The first post uses the optional parts and the second has only text and a name, so whatever is
// not reset explicitly would shine through.
TEST_F(DiscussCellTest, AReusedCellShowsOnlyItsNewPost) {
    auto cell = fill(json(R"({"content":"#自驾318#第七天","postThemeId":7,"isFine":1,"e_verify_status":1,"voice":"v","vlength":9,
        "postImages":[{"image":"a"},{"image":"b"}],"titleIcon":"http://img.vantrel.test/title/t1.png","title":"自驾达人",
        "postRefTags":[{"display":1,"postTagName":"自驾游记","postTagColor":"#2BBF7A"}]})"));
    // Makes sure the parts were really there, since the checks after the second post would
    // otherwise pass for nothing.
    ASSERT_TRUE(cell->playView);
    EXPECT_FALSE(cell->goodPost->hidden);
    cell->setPost(std::make_shared<DiscussPost>(json(R"({"content":"纯文字","nickname":"小鹿开车"})")));
    EXPECT_FALSE(cell->playView);
    EXPECT_TRUE(cell->goodPost->hidden);
    EXPECT_TRUE(cell->imageAreaView->hidden);
    // Hiding the area is not enough: the old picture views have to be removed as well, or the next
    // post with pictures would show them again.
    EXPECT_TRUE(cell->imageAreaView->subviews().empty());
    EXPECT_TRUE(tagTexts(*cell).empty());
    EXPECT_TRUE(cell->achiveIcon->hidden);
    EXPECT_FALSE(cell->photoImage->idImageView->image);
    EXPECT_EQ(cell->content->text(), "纯文字");
    // The old text began with a linked topic; the link must not carry over to the new text.
    EXPECT_FALSE(cell->content->attributedText().attributesAt(0).link);
    EXPECT_EQ(cell->nickName->text(), "小鹿开车");
}

TEST_F(DiscussCellTest, PicturesAndCovers) {
    const double W = kit::Screen::main().width;
    auto one = fill(kit::Value{{"postImages", pictures(1)}});
    ASSERT_EQ(one->imageAreaView->subviews().size(), 1u);
    EXPECT_EQ(one->imageAreaView->subviews()[0]->frame(), kit::Rect(13, 0, 190, 143));
    auto four = fill(kit::Value{{"postImages", pictures(4)}});
    // Four pictures share the row: 56 is two margins of 13 and three gaps of 10. On a screen 375
    // wide each side is 79.75, the second picture starts at 102.75 and the last ends 13 before the
    // edge.
    const double s = (W - 56) / 4;
    ASSERT_EQ(four->imageAreaView->subviews().size(), 4u);
    EXPECT_EQ(four->imageAreaView->subviews()[1]->frame(), kit::Rect(13 + s + 10, 0, s, s));
    EXPECT_DOUBLE_EQ(four->imageAreaView->subviews()[3]->frame().maxX(), W - 13);

    // The marks are expected in drawing order, so type 3 must have the video mark before the
    // picture mark.
    const struct {
        int type;
        std::vector<std::string> marks;
    } covers[] = {{0, {}}, {1, {"di_html_post_image"}}, {2, {"di_html_post_video"}},
                  {3, {"di_html_post_video", "di_html_post_image"}}};
    for (const auto& c : covers) {
        auto web = fill(kit::Value{{"displayType", 1}, {"htmlContentType", c.type}, {"topic", "网页帖"}});
        // A web post gets exactly one cover even though it brings no pictures of its own.
        ASSERT_EQ(web->imageAreaView->subviews().size(), 1u);
        std::vector<std::string> marks;
        for (const auto& v : web->imageAreaView->subviews()[0]->subviews()) {
            auto image = std::dynamic_pointer_cast<kit::ImageView>(v);
            // rfind with position 0 is a test for the prefix. It leaves out other images on the
            // cover, and images without a picture are skipped before their name is read.
            if (image && image->image && image->image->name().rfind("di_html", 0) == 0) marks.push_back(image->image->name());
        }
        EXPECT_EQ(marks, c.marks) << c.type;
        EXPECT_FALSE(web->topicLabel->hidden);
        EXPECT_EQ(web->content->frame().y, 92);
    }
}

TEST_F(DiscussCellTest, TopicModeAndTags) {
    const double W = kit::Screen::main().width;
    const kit::Value post = json(R"({"content":"#自驾318#第七天","postThemeId":7,"postThemeColor":"#4EAF50","heat":12345,
        "postRefTags":[{"display":1,"postTagName":"自驾游记","postTagColor":"#2BBF7A"},
                       {"display":1,"postTagName":"一个名字非常非常非常非常非常非常非常非常非常非常非常长的版块","postTagColor":"#fff"}]})");
    auto elsewhere = fill(post);
    EXPECT_EQ(elsewhere->content->attributedText().attributesAt(0).link, std::optional<std::string>("topic"));
    // "#自驾318#" takes the indexes 0 to 6, both hash signs included, so 6 is still a link and 7 is
    // the first plain character.
    EXPECT_EQ(elsewhere->content->attributedText().attributesAt(6).link, std::optional<std::string>("topic"));
    EXPECT_FALSE(elsewhere->content->attributedText().attributesAt(7).link);
    EXPECT_EQ(tagTexts(*elsewhere).size(), 2u);
    EXPECT_TRUE(elsewhere->hotBtn->hidden);
    // Finds the right end of the tag row. The second name is far too long for the line, so it must
    // be cut to end 13 before the screen's edge.
    double right = 0;
    for (const auto& v : elsewhere->tagView->subviews()) right = std::max(right, v->frame().maxX());
    EXPECT_DOUBLE_EQ(right, W - 13) << "the last tag is cut at the edge";

    // Inside the topic's own page the leading name is grey and leads nowhere, the tags are left
    // out, and the heat takes the place of the views.
    auto inTopic = fill(post, true);
    EXPECT_FALSE(inTopic->content->attributedText().attributesAt(0).link);
    EXPECT_EQ(inTopic->content->attributedText().attributesAt(0).color, PostText::colorFromHexText(std::string("#999999")));
    EXPECT_TRUE(tagTexts(*inTopic).empty());
    EXPECT_FALSE(inTopic->hotBtn->hidden);
    EXPECT_EQ(inTopic->hotBtn->number->text(), "1.2w");
    EXPECT_TRUE(inTopic->viewBtn->hidden);

    // A theme id alone makes no link; the text has to begin with the name between hash signs.
    auto noHash = fill(json(R"({"content":"没有话题开头","postThemeId":7})"));
    EXPECT_FALSE(noHash->content->attributedText().attributesAt(0).link);
}

// From 1000 on a count is given in thousands with "k", from ten thousand in units of 10000 with
// "w". 12345 / 10000 becomes 1.2w, and 99999 is rounded up to 10.0w. Negative counts pass through
// unchanged.
TEST_F(DiscussCellTest, CountsAndColours) {
    const struct {
        std::int64_t n;
        const char* text;
    } counts[] = {{0, "0"}, {999, "999"}, {1000, "1.0k"}, {12345, "1.2w"}, {99999, "10.0w"},
                  {999999, "100w"}, {1000000, "99w"}, {-5, "-5"}};
    for (const auto& c : counts) EXPECT_EQ(PostText::abbreviatedCount(c.n), c.text) << c.n;

    // Empty text and five digits fall back to white, while a number in place of text gives black.
    // Digits past the sixth are ignored, the hash sign may be missing, and a pair that is not
    // hexadecimal counts as 0, so "#zz8400" keeps its green of 132.
    const struct {
        kit::Value text;
        kit::Color colour;
    } colours[] = {
        {"#fff", kit::Color::rgb(255, 255, 255)},   {"#FF8400", kit::Color::rgb(255, 132, 0)},
        {"", kit::Color::white()},                  {"#12345", kit::Color::white()},
        {"#FF8400FF", kit::Color::rgb(255, 132, 0)}, {12, kit::Color::black()},
        {"#zz8400", kit::Color::rgb(0, 132, 0)},     {"红橙黄绿", kit::Color::black()},
        {std::string(5000, 'f'), kit::Color::rgb(255, 255, 255)},
    };
    for (const auto& c : colours) {
        // Only the first 20 characters go into the message, since one case is 5000 long.
        EXPECT_EQ(PostText::colorFromHexText(c.text), c.colour) << c.text.description().substr(0, 20);
    }
}

TEST_F(DiscussCellTest, StickyRows) {
    auto cell = std::make_shared<DiscussTopCell>();
    cell->setPost(std::make_shared<DiscussPost>(
        json(R"({"topic":"版规","postType":"公告","postTypeColor":"#FF8400","isHighlight":1})")));
    EXPECT_EQ(cell->topTagLabel->text(), "公告");
    // A highlighted row takes its title colour from the post type's colour, #FF8400 being 255,
    // 132, 0.
    EXPECT_EQ(cell->topTitleLabel->textColor, kit::Color::rgb(255, 132, 0));
    // The same cell is filled again in its other form, so the fixed tag text and the grey title
    // must replace the type and the highlight.
    cell->setTagPost(std::make_shared<DiscussPost>(json(R"({"topic":"置顶的帖子"})")));
    EXPECT_EQ(cell->topTagLabel->text(), "置顶");
    EXPECT_EQ(cell->topTitleLabel->textColor, PostText::colorFromHexText(std::string("#696969")));
    EXPECT_EQ(DiscussTopCell::initWithTitle("公告")->topTagLabel->text(), "公告");
}

TEST_F(DiscussCellTest, VoiceBubbleForms) {
    EXPECT_EQ(PlayVoiceBubble::playOnlyWidth(10), 80);
    // The editable form is 10 wider than the play-only one for the same value.
    EXPECT_EQ(PlayVoiceBubble::editableWidth(10), 90);
    auto bubble = PlayVoiceBubble::initWithFrame({0, 0, PlayVoiceBubble::editableWidth(10), 37});
    // Until a time is set the bubble reads 60 seconds.
    EXPECT_EQ(bubble->timeLab->text(), "60秒");
    bubble->setPlayVoiceTime(7);
    EXPECT_EQ(bubble->timeLab->text(), "7秒");
    std::vector<std::int64_t> events;
    // A tap before eventType is set must do nothing; calling an empty std::function would throw.
    bubble->playBtn->sendActions(kit::ControlEvent::TouchUpInside);  // no callback yet: nothing
    bubble->eventType = [&](std::int64_t e) { events.push_back(e); };
    // A finger on the delete mark deletes; on the speaker it plays.
    ASSERT_TRUE(bubble->hitTest({85, 5}));
    // The bubble's own hit test picks the button, so this checks that the two touch areas are kept
    // apart. 85 is past the 80 points of the play-only form.
    if (auto b = std::dynamic_pointer_cast<kit::Button>(bubble->hitTest({85, 5}))) b->sendActions(kit::ControlEvent::TouchUpInside);
    if (auto b = std::dynamic_pointer_cast<kit::Button>(bubble->hitTest({15, 23}))) b->sendActions(kit::ControlEvent::TouchUpInside);
    // Deleting is reported as 2 and playing as 1.
    EXPECT_EQ(events, (std::vector<std::int64_t>{2, 1}));

    bubble->startAnimating();
    // Starting or stopping twice must be the same as once, so callers need not track the state.
    bubble->startAnimating();
    EXPECT_TRUE(bubble->isAnimating());
    EXPECT_EQ(bubble->imgView->animationImages.size(), 4u);
    EXPECT_EQ(bubble->imgView->animationDuration, 1.5);
    bubble->stopAnimating();
    bubble->stopAnimating();
    EXPECT_FALSE(bubble->isAnimating());
    // After stopping, the speaker rests on this still image and not on whichever frame was
    // showing.
    EXPECT_EQ(bubble->imgView->image->name(), "ic_play_speech3");
}

}  // namespace discuss_cell_test
}  // namespace client
