#pragma once
// Two-thumb range slider over a scale "5" to "50".  The owner sets the range
// and the unit; the slider reports both ends as texts ("10万") while a thumb
// moves and once more when the drag ends.

#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"
#include "src/cars/MagnifierV.h"

namespace client {

class PriceVolueChangeDelegate {
public:
    virtual ~PriceVolueChangeDelegate() = default;
    virtual void minVolue(const std::string& /*min*/, const std::string& /*max*/) {}
    virtual void finalminVolue(const std::string& /*min*/, const std::string& /*max*/) {}
};

class JLDoubleSlider : public kit::View {
public:
    using State = kit::GestureRecognizer::State;

    // Built by make(), which wires the gestures to the made object.
    static std::shared_ptr<JLDoubleSlider> make(const kit::Rect& frame);
    explicit JLDoubleSlider(const kit::Rect& frame);
    std::string_view className() const override { return "JLDoubleSlider"; }

    std::weak_ptr<PriceVolueChangeDelegate> delegate;
    std::string unit;
    double currentMinValue = 0;
    double currentMaxValue = 0;

    double minNum() const { return minNum_; }
    double maxNum() const { return maxNum_; }
    void setMinNum(double v);
    void setMaxNum(double v);
    void setMinTintColor(kit::Color c);
    void setMaxTintColor(kit::Color c);
    void setMainTintColor(kit::Color c);
    double margin() const { return margin_; }
    double tatol() const { return tatol_; }

    // Thumbs back to 10 and 15 on the scale, reported as a move then an end.
    void reset();
    void hideMagnifier();

    // One step of a drag: the gesture's state and its translation since it began.
    void panMinSliderButton(State state, double translationX);
    void panMaxSliderButton(State state, double translationX);

    // The value of a thumb centred at x.
    double valueAt(double x) const;
    static double dataFilter(double v) { return v < 0 ? 0 : v; }

    std::shared_ptr<kit::Button> minSlider;
    std::shared_ptr<kit::Button> maxSlider;
    std::shared_ptr<MagnifierV> magnifier;

private:
    void buildScale();
    void valueMinChange(double x, State state);
    void valueMaxChange(double x, State state);
    void report(State state);
    void recomputeTatol();
    void placeMagnifier(const kit::Button& thumb, State state);
    // Puts a thumb's centre at x, with the tinted line from its end of the track.
    void placeMinThumb(double x);
    void placeMaxThumb(double x);

    double margin_ = 0;
    double tatol_ = 0;
    double minNum_ = 0;
    double maxNum_ = 0;
    double constOffY_ = 75;
    double minStart_ = 0;
    double maxStart_ = 0;
    std::string minStr_ = "5";
    std::string maxStr_ = "50";
    std::shared_ptr<kit::View> mainSliderLine_;
    std::shared_ptr<kit::View> minSliderLine_;
    std::shared_ptr<kit::View> maxSliderLine_;
    kit::ObserverToken hideObservation_;
};

}  // namespace client
