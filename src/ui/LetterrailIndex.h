#pragma once
// The narrow strip of letters along a letter-indexed table's right edge.
// A touch or a slide over it picks the letter under the finger and tells
// the owner; the owner also hears when touching starts and ends.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

namespace client {

class LetterrailIndex;

class LetterrailIndexDelegate {
public:
    virtual ~LetterrailIndexDelegate() = default;
    // The finger is over letter `index`.
    virtual void tableViewIndexDidSelectSection(LetterrailIndex& index, int section, const std::string& title) = 0;
    virtual void tableViewIndexTouchesBegan(LetterrailIndex& index) = 0;
    virtual void tableViewIndexTouchesEnd(LetterrailIndex& index) = 0;
    // The letters to draw and hit-test.
    virtual std::vector<std::string> tableViewIndexTitle(LetterrailIndex& index) = 0;
};

class LetterrailIndex : public kit::View {
public:
    // A strip made taller than this gets the larger letters.
    static constexpr double kTallStrip = 480;

    explicit LetterrailIndex(const kit::Rect& frame);
    std::string_view className() const override { return "LetterrailIndex"; }

    // The letters the strip is sized for.
    std::vector<std::string> indexes;
    // The letters drawn and hit-tested (read from the delegate).
    const std::vector<std::string>& letters() const { return letters_; }
    double letterHeight() const { return letterHeight_; }
    double fontSize() const { return fontSize_; }

    std::shared_ptr<LetterrailIndexDelegate> tableViewIndexDelegate() const { return delegate_.lock(); }
    // Reads the letters again and draws them at once.
    void setTableViewIndexDelegate(std::weak_ptr<LetterrailIndexDelegate> delegate);

    // One letter height per index, centred between the insets in the superview.
    void reloadLayout(kit::EdgeInsets inset);

    // The drawn letters, top to bottom, and the (invisible) lines between them.
    const std::vector<std::shared_ptr<kit::Label>>& letterLabels() const { return letterLabels_; }
    const std::shared_ptr<kit::Layer>& lineLayer() const { return lineLayer_; }

    // The finger's recognizers: a tap on a letter, and a slide along the strip.
    const std::shared_ptr<kit::TapGestureRecognizer>& tapGesture() const { return tap_; }
    const std::shared_ptr<kit::PanGestureRecognizer>& slideGesture() const { return slide_; }

    void layoutSubviews() override;

private:
    void drawLetters();
    void touchesBegan(kit::Point p);
    void touchesEnded();
    void hitTestLetter(kit::Point p);

    std::vector<std::string> letters_;
    std::weak_ptr<LetterrailIndexDelegate> delegate_;
    std::vector<std::shared_ptr<kit::Label>> letterLabels_;
    std::shared_ptr<kit::Layer> lineLayer_;
    std::shared_ptr<kit::TapGestureRecognizer> tap_;
    std::shared_ptr<kit::PanGestureRecognizer> slide_;
    double letterHeight_;
    double fontSize_;
    bool laidOut_ = false;
};

}  // namespace client
