#pragma once
// The viewer's status overlay: a sand clock, a title and, for a booked
// broadcast, a countdown line whose text the viewer writes.  States: 0 the
// broadcast is interrupted, 1 it starts in a while (countdown shown), 2 the
// live broadcast has ended, 3 the replay has ended.

#include <cstdint>
#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class LiveStatusView : public kit::View {
public:
    explicit LiveStatusView(const kit::Rect& frame);
    std::string_view className() const override { return "LiveStatusView"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> countLabel;

    void showLiveStatus(std::int64_t state);

private:
    void mainLayout();
};

}  // namespace client
