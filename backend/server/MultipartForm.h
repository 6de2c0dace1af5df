#pragma once
// A multipart/form-data body as the parts it holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct MultipartPart {
    std::string name;         // Content-Disposition "name"
    std::string fileName;     // its "filename"; empty for a plain field
    std::string contentType;  // the part's Content-Type, when it has one
    std::string content;
};

struct MultipartForm {
    enum class Outcome { Read, NotAForm, TooManyParts };
    Outcome outcome = Outcome::NotAForm;
    std::vector<MultipartPart> parts;  // in the order sent, when Read
};

// NotAForm when the body is not one (no usable boundary in contentType, a
// part cut short, no closing delimiter); TooManyParts past maxParts.  The
// boundary is at most 70 characters, so the time taken grows with the
// body's size and no faster.
MultipartForm parseMultipart(std::string_view contentType, std::string_view body, std::size_t maxParts);

}  // namespace backend
