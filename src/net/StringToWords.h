#pragma once
// A UTF-8 text cut into its characters.

#include <string>
#include <string_view>
#include <vector>

namespace client {

class StringToWords {
public:
    // One text per character, walked by UTF-8 lead bytes; a character cut
    // short at the end of the text keeps the bytes that are there.
    static std::vector<std::string> words(std::string_view text);
};

}  // namespace client
