#pragma once
// The round compare button floating over the car screens: it shows the
// count its host sets and asks the host to open the compare list.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class PkDelegate {
public:
    virtual ~PkDelegate() = default;
    // Open the compare list.
    virtual void toPkSelctPage() = 0;
};

class CompareView : public kit::View {
public:
    // Hosts give it a 60 x 60 frame.
    explicit CompareView(const kit::Rect& frame);
    std::string_view className() const override { return "CompareView"; }

    std::shared_ptr<kit::ImageView> imgView;
    std::shared_ptr<kit::Label> pkNumberLab;
    std::weak_ptr<PkDelegate> delegate;

    void setPkNumber(const std::string& text);
    void carCompare();
};

}  // namespace client
