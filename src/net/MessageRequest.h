#pragma once
// Sends an SMS verification code straight through the outside SMS gateway
// (an HTTP GET) and reads the gateway's XML answer.  The app carries it as an
// alternative to the account service's code request; no screen uses it.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class MessageRequest : public std::enable_shared_from_this<MessageRequest> {
public:
    // The last code made (1000..9999); compare it with what the user types.
    std::int64_t code = 0;
    // The gateway's result text, "操作成功" when the SMS went out.
    std::string message;

    // Makes a new code and sends it to the phone number.  The object stays
    // alive until the answer has been read.
    void sendUserMessage(const std::string& phone);
    // A GET of the address (with `para` added to the query); the answer is
    // read as XML.  A failed exchange is silent.
    void sendUrl(const std::string& url, const kit::Value& para);

    // The XML reader's events.
    void parserDidStartDocument();
    void parserDidStartElement(const std::string& elementName);
    void parserFoundCharacters(const std::string& characters);
    void parserDidEndElement(const std::string& elementName);
    void parserDidEndDocument();

private:
    std::string name;  // the element being read; empty between elements
    std::string resultText_;
    bool sawResult_ = false;
};

}  // namespace client
