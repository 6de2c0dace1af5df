/*
 * Keeps the caret's shown flag in the current Environment, where it starts true until setShown
 * changes it.
 */
#include "kit/ui/Caret.h"

#include "kit/foundation/Environment.h"

namespace kit {

namespace {
struct CaretState {
    bool shown = true;
};
CaretState& caret() { return Environment::current().get<CaretState>(); }
}  // namespace

bool Caret::shown() { return caret().shown; }

void Caret::setShown(bool shown) { caret().shown = shown; }

}  // namespace kit
