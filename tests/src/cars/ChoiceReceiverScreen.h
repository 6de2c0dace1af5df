#pragma once
// A screen that waits for a car choice, as the composers do: it keeps what
// it was handed and reads it when it appears again.

#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ViewController.h"
#include "src/ui/CarChoiceReceiver.h"

namespace client::testsupport {

class ChoiceReceiverScreen : public kit::ViewController, public CarChoiceReceiver {
public:
    explicit ChoiceReceiverScreen(int style, std::string name = "receiver") : style_(style) {
        setTitle(std::move(name));
    }
    std::string_view className() const override { return "ChoiceReceiverScreen"; }

    bool receivesCarChoice(int chooseStyle) const override { return chooseStyle == style_; }
    void setCarChooseData(const kit::Value& record) override { carChooseData = record; }
    void viewWillAppear(bool) override {
        if (carChooseData.isDict()) {
            read.push_back(carChooseData);
            carChooseData = kit::Value();
        }
    }

    kit::Value carChooseData;
    // Every choice read on appearing, in order.
    std::vector<kit::Value> read;

private:
    int style_;
};

}  // namespace client::testsupport
