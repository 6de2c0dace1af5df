/*
 * Derives a font's weight from its name, and its line height from its size alone.
 */
#include "kit/ui/Font.h"

#include "kit/foundation/Text.h"
#include "kit/ui/TextMetrics.h"

namespace kit {

Font Font::named(const std::string& name, double size) {
    // The search is case-sensitive, so "Semibold" with its small b is not caught by "Bold".
    bool bold = name.find("Bold") != std::string::npos || name.find("Medium") != std::string::npos ||
                name.find("Semibold") != std::string::npos;
    return {name, size, bold};
}

double Font::lineHeight() const { return TextMetrics::lineHeight(size); }

std::string Font::description() const { return text::format("%s %g", name.c_str(), size); }

}  // namespace kit
