#pragma once
// A horizontally scrolling strip of picture buttons, 77 points each; the
// condition panel shows the SUV sizes in it, the first picture meaning all.
// It reports the tapped position and the buttons it counts as selected.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

namespace client {

class SelectSuvRankDelegate {
public:
    virtual ~SelectSuvRankDelegate() = default;
    // The tapped position, the strip's selected buttons (the receiver may
    // edit them in place) and the tapped button.
    virtual void selectIndex(int /*index*/, std::vector<kit::ButtonPtr>& /*rankBtnArr*/,
                             const kit::ButtonPtr& /*selectBtn*/) {}
};

class RankScrollView : public kit::ScrollView {
public:
    static constexpr int kFirstTag = 100;
    static constexpr double kButtonWidth = 77;
    static constexpr double kButtonHeight = 70;

    // Normal and selected picture names, one button per pair; each button
    // reads as its caption (the text drawn in its picture), when given.
    static std::shared_ptr<RankScrollView> initWithFrame(const kit::Rect& frame, const std::vector<std::string>& imgArr,
                                                         const std::vector<std::string>& imgSelectArr,
                                                         const std::vector<std::string>& captions = {});
    explicit RankScrollView(const kit::Rect& frame);
    std::string_view className() const override { return "RankScrollView"; }

    void selectClicked(kit::Button& button);

    std::weak_ptr<SelectSuvRankDelegate> rankDelegate;
    std::vector<kit::ButtonPtr> btnArr;
    std::vector<kit::ButtonPtr> selectBtnArr;

private:
    void initViewWithArr(const std::vector<std::string>& imgArr, const std::vector<std::string>& imgSelectArr,
                         const std::vector<std::string>& captions);
};

}  // namespace client
