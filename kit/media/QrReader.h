#pragma once
// Reads the codes in a picture: QR codes and the common bar codes, through
// zbar.  The camera stand-in reads its frames with it, and screens read
// still pictures from the album with it.

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

class QrReader {
public:
    // The code kinds a capture output can ask for, by their platform names.
    static constexpr const char* kQR = "org.iso.QRCode";
    static constexpr const char* kEAN13 = "org.gs1.EAN-13";
    static constexpr const char* kEAN8 = "org.gs1.EAN-8";
    static constexpr const char* kCode128 = "org.iso.Code128";
    static const std::vector<std::string>& supportedTypes();

    struct Symbol {
        std::string type;  // one of the kinds above
        std::string text;
        Rect bounds;       // in the picture's pixels
    };

    // Pictures of more pixels than this are not scanned.
    static constexpr long long maxPixels = 40LL * 1000 * 1000;

    // The codes of the wanted kinds (all kinds when empty) in the picture,
    // or only inside `region` (fractions of the width and height, 0 to 1).
    // Nothing for a picture without pixels or too big.
    static std::vector<Symbol> read(const Image& picture, const std::vector<std::string>& types = {},
                                    std::optional<Rect> region = std::nullopt);
};

}  // namespace kit
