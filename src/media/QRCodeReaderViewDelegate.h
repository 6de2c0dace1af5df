#pragma once

#include <string>

namespace client {

// Told the text of the first code the camera reads inside the scan window.
class QRCodeReaderViewDelegate {
public:
    virtual ~QRCodeReaderViewDelegate() = default;
    virtual void readerScanResult(const std::string& text) = 0;
};

}  // namespace client
