#pragma once
// A spinner: animating or not, hidden while stopped when asked to.

#include "kit/ui/View.h"

namespace kit {

class ActivityIndicator : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White);
    std::string_view className() const override { return "ActivityIndicator"; }

    Style style;
    Color color = Color::white();
    bool hidesWhenStopped = true;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    Size sizeThatFits(Size) const override;

private:
    bool animating_ = false;
};

}  // namespace kit
