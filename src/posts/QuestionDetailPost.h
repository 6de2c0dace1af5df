#pragma once
// One featured question as a conversation: the turns' texts in order with
// who said each (1 the asker, 0 the answerer), and each side's identity
// taken from its first turn that names a user.

#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class QuestionDetailPost {
public:
    QuestionDetailPost() = default;
    // The reply's "clist"; anything but a list gives no turns.
    explicit QuestionDetailPost(const kit::Value& entries);

    kit::Value dataSource = kit::Value::array();
    std::vector<int> contentType;
    std::vector<std::string> contentInfo;
    std::string askPersonheadUrl;
    std::string askPersonheadName;
    std::string askPersonheadCartype;
    kit::Value askPersonUID;
    std::string answerPersonheadUrl;
    std::string answerPersonheadName;
    std::string answerPersonheadCartype;
    kit::Value answerPersonUID;
};

}  // namespace client
