#pragma once
// Requests to the report service: reports of users and posts, the report and
// feedback type lists, and the user's feedback.

#include <cstdint>
#include <string>

#include "src/net/RequestBlocks.h"

namespace client {

class ReportRequest {
public:
    // The reason of a user report is free text.
    static void reportUserWithUid(const std::string& uid, const std::string& reason, const std::string& screenshot,
                                  Success success, Failure failure);
    // The reason of a post report is the id of an entry of the report list.
    static void reportPostWithUid(const std::string& uid, int pid, int reason, const std::string& screenshot,
                                  Success success, Failure failure);
    // op_type 1: the feedback types.
    static void getReportListWithOp_type(int op_type, Success success, Failure failure);
    // op_type 2: the user's feedback; the content is percent-escaped.
    static void userFeedbackWithOp_type(int op_type, std::int64_t type, const std::string& email,
                                        const std::string& content, Success success, Failure failure);
};

}  // namespace client
