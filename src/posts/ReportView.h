#pragma once
// The panel in which a person picks why a post is reported: five reasons,
// one chosen at a time, and Cancel and Confirm buttons whose taps go to the
// delegate.  With no reason chosen Confirm reports no reason and id 0; the
// host refuses to send such a report.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace client {

class ReportDelegate {
public:
    virtual ~ReportDelegate() = default;
    virtual void reportWithReason(const std::string& /*reason*/, std::int32_t /*reportID*/) {}
    virtual void dismissReportView() {}
};

class ReportView : public kit::View {
public:
    static constexpr int kFirstTag = 200;
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<ReportView> initWithFrame(const kit::Rect& frame);
    explicit ReportView(const kit::Rect& frame);
    std::string_view className() const override { return "ReportView"; }

    // The reason texts in display order; row i reports id i + 1.
    static const std::vector<std::string>& reasons();

    std::shared_ptr<kit::Button> reportBtn;
    std::shared_ptr<kit::Button> cancelBtn;
    std::shared_ptr<kit::Button> confirmbBtn;
    std::weak_ptr<ReportDelegate> delegate;

    void reportReasonClicked(kit::Button& sender);
    void cancelClicked();
    void confirmbClicked();

    const std::string& reportStr() const { return reportStr_; }
    std::int32_t reportID() const { return reportID_; }

private:
    void build();
    std::shared_ptr<kit::Button> selected_;
    std::string reportStr_;
    std::int32_t reportID_ = 0;
};

}  // namespace client
