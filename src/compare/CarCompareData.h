#pragma once
// The comparison table's data: the loaded models (one column each), the rows
// whose value texts are equal for every model, the differences-only list and
// the mode that picks which of the two lists the tables show.  No views: the
// screen reads the results.

#include <cstddef>
#include <set>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CarCompareData {
public:
    // Models as the reply lists them; column k shows model k.
    kit::Value dataArray = kit::Value::array();
    // dataArray in all-parameters mode, hideSameArray in differences mode.
    kit::Value tempShowArray = kit::Value::array();
    // One record {"params": groups} per model, holding only differing rows.
    kit::Value hideSameArray = kit::Value::array();
    // Keys "%d,%d" (group, row) of rows equal for all models.
    std::set<std::string> sameRows;
    bool showAll = true;

    static std::string rowKey(int section, int row);
    // The value text of model k at (section, row) of list: a number gives the
    // decimal text it holds ("2.5" stays "2.5"), a text is taken unchanged,
    // anything else (missing, null, other kinds) is "-".
    static std::string getString(int section, int row, std::size_t model, const kit::Value& list);
    // What a cell shows: the value text, "-" when that is empty.
    static std::string displayText(const std::string& valueText);

    // Takes a reply's model list and rebuilds.  Anything but an array reads
    // as an empty list.
    void load(const kit::Value& models);
    // Rebuilds the same rows and the differences list from dataArray; keeps
    // the mode.
    void proceedData();
    // True when text differs from model 0's value text at (section, row) of
    // dataArray; adds or removes the row's key accordingly.
    bool compareDataAtSection(int section, int row, const std::string& text);
    // True when the mode changed (and the tables need a reload).
    bool allCompareAction();
    bool difCompareAction();

    enum class Removal { Removed, LastModel, OutOfRange };
    // Removes model i and rebuilds; at least one model always stays.
    Removal removeModel(std::size_t i);

    std::size_t modelCount() const { return dataArray.size(); }
    bool isSameRow(int section, int row) const { return sameRows.count(rowKey(section, row)) != 0; }

    // Queries on the shown list (tempShowArray), read from its first model.
    int numberOfSections() const;
    int numberOfRows(int section) const;
    std::string heading(int section) const;
    std::string parameterName(int section, int row) const;
    // The cell text of column k.
    std::string cellText(int section, int row, std::size_t model) const;
    // Plain (white) rows: all-parameters mode and equal for all models.
    bool isPlainRow(int section, int row) const { return showAll && isSameRow(section, row); }

private:
    void handleSameData();
};

}  // namespace client
