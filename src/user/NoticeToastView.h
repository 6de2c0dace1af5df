#pragma once
// The in-app notice banner: a thin strip under the navigation area that
// shows queued notices one after another, five seconds each, then fades
// out.  One banner exists per process; it takes no touches.

#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class NoticeToastView : public kit::View {
public:
    // Queues the payload on the shared banner and puts the banner on top of the view.
    static void showData(const kit::Value& data, const std::shared_ptr<kit::View>& view);
    // The shared banner (made on first use) with the payload appended to its queue.
    static std::shared_ptr<NoticeToastView> singleInstanceWithData(const kit::Value& data);
    // Drops the shared banner (fresh state between tests).
    static void reset();

    // The dictionary is not read; the queue starts empty.
    explicit NoticeToastView(const kit::Value& dic);
    std::string_view className() const override { return "NoticeToastView"; }

    kit::Array dataSource;
    std::shared_ptr<kit::Label> contentLabel;

    bool isDisplay() const { return isDisplay_; }
    // Shows the banner; the first payload queued starts the five-second steps.
    void setIsDisplay(bool display);

    void mainLayout();
    // Shows the first payload of the queue, scrolling a text wider than the strip once.
    void showLabelAnimate();
    // One step: drops the notice on show, shows the next one or fades out.
    void dismissNoticeView(const std::shared_ptr<kit::View>& view);

private:
    void scheduleStep();
    bool isDisplay_ = false;
};

}  // namespace client
