#pragma once
// The scripts of a page in document order, as a browser finds them: inline
// code with the line it starts on, or the address of an external script
// (its "src", resolved against the page's address).  Scripts of another
// type than JavaScript (templates, data, modules) and scripts inside
// comments are left out.

#include <string>
#include <vector>

namespace kit {

struct PageScriptSource {
    std::string code;  // an inline script's code
    std::string src;   // an external script's resolved address; empty for an inline one
    unsigned line = 1;
};

std::vector<PageScriptSource> pageScriptSources(const std::string& html, const std::string& pageUrl);

}  // namespace kit
