/*
 * Takes one tap afresh and compares where it ends with a given outcome.
 */
#include "demo/DemoShell.h"
#include "demo/explore/Walk.h"

namespace client::explore {

bool Walk::oneTapLeadsTo(const Node& node, const Element& e, const Outcome& where) {
    // An element not found again also gives false, and tapTwice then reports.
    if (!goToElement(node, e)) return false;
    run(e.command());
    run(kSettle);
    const Outcome now = outcome();
    return now.screen == where.screen && now.depth == where.depth;
}

}  // namespace client::explore
