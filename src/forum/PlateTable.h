#pragma once
// What the board's person and board lists share: a table under the
// navigation view whose rows are round-picture cells, and the rows of
// people (managers, founders) with their avatars that open the user's page.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Color.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

namespace client {

class PlateTable {
public:
    // A table filling the screen below the navigation view, on the lists'
    // grey, rows of BaseViewCell under cellId; host is its data source and delegate.
    template <class Host>
    static std::shared_ptr<kit::TableView> make(const std::shared_ptr<Host>& host, kit::TableView::Style style,
                                                kit::Color separator, const char* cellId) {
        auto table = make(style, separator, cellId);
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(host));
        table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(host));
        return table;
    }

    // A person's row: the avatar ("icon") and the nickname.
    static void fillPerson(kit::TableViewCell& cell, const kit::Value& entry);
    // The person's page, pushed over `from`.
    static void openPerson(kit::ViewController& from, const kit::Value& entry);

private:
    static std::shared_ptr<kit::TableView> make(kit::TableView::Style style, kit::Color separator, const char* cellId);
};

}  // namespace client
