#pragma once
// The rules of the violation page's script bridge, apart from the screen:
// which pages may use it, what an order must hold and how a payment request
// is read from the order reply.  The inputs are outside data: each entry
// point takes plain text and bounds its size.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/services/WeChatRequest.h"

namespace client {

class ViolationBridge {
public:
    static constexpr std::size_t kMaxText = 16 * 1024;
    static constexpr int kPagePort = 10301;

    // "http://<the violation service's host>:10301/carillegal.html".
    static std::string lookupPageUrl();
    // Only the violation service's own host may call the bridge.
    static bool isServicePage(const std::string& url);

    // The order the page sends: an object with the five values present and
    // not empty; nullopt for anything else.
    static std::optional<kit::Value> readOrder(const std::string& text);
    // The payment request from "wx_req_data": all six values present, text
    // values not empty and a positive 32-bit time stamp; nullopt otherwise.
    static std::optional<kit::WeChatPayRequest> readPayment(const std::string& text);
    static std::optional<kit::WeChatPayRequest> readPayment(const std::uint8_t* data, std::size_t size);

    // The order for the log: plate, contact name and phone masked.
    static std::string redacted(const kit::Value& order);
    static std::string callback(bool handedOver);
};

}  // namespace client
