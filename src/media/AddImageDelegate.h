#pragma once
// What a host of the picked-picture grid hears: the add button was tapped
// (offer a picture source), or a picture was just removed (lay out again).

namespace client {

class AddImageDelegate {
public:
    virtual ~AddImageDelegate() = default;
    virtual void addImage() = 0;
    virtual void deleteImage() = 0;
};

}  // namespace client
