#pragma once
// What the delete button of a tag cell tells the list that shows it.

#include "kit/ui/IndexPath.h"

namespace client {

class DeleteDelegate {
public:
    virtual ~DeleteDelegate() = default;
    virtual void deleteItemWithIndexPath(const kit::IndexPath& indexPath) = 0;
};

}  // namespace client
