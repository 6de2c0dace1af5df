/*
 * Turns the loaded models into two lists, the full one and one holding just the rows whose values
 * differ, and answers the tables' queries from whichever the mode selects. Loading and removing a
 * model both go through proceedData, which rebuilds the equal-row keys, then the differences list,
 * then the shown list. Switching modes only swaps the shown list. Values are compared as text, by
 * position and not by parameter name.
 */
#include "src/compare/CarCompareData.h"

#include <charconv>
#include <cstdio>

namespace client {

namespace {

// The shortest text that reads back as the same number: 2.5 is "2.5", 2.0 is "2".
std::string numberText(double d) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "-";
    return std::string(buf, end);
}

const kit::Value& groupsOf(const kit::Value& list, std::size_t model) { return list.at(model)["params"]; }

}  // namespace

std::string CarCompareData::rowKey(int section, int row) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d", section, row);
    return buf;
}

std::string CarCompareData::getString(int section, int row, std::size_t model, const kit::Value& list) {
    if (section < 0 || row < 0) return "-";
    const kit::Value& v =
        groupsOf(list, model).at(std::size_t(section))["details"].at(std::size_t(row))["value"];
    // Kinds are reduced to text before any comparison, so the integer 2, the real 2.0 and the text
    // "2" all count as equal.
    if (v.isString()) return v.stringValue();
    if (v.isInt()) return std::to_string(v.integerValue());
    if (v.isReal()) return numberText(v.doubleValue());
    if (v.isBool()) return v.boolValue() ? "1" : "0";
    return "-";
}

std::string CarCompareData::displayText(const std::string& valueText) { return valueText.empty() ? "-" : valueText; }

void CarCompareData::load(const kit::Value& models) {
    dataArray = models.isArray() ? models : kit::Value::array();
    proceedData();
}

void CarCompareData::proceedData() {
    // Must be cleared here: handleSameData returns early for zero or one model and would leave old
    // keys behind.
    sameRows.clear();
    hideSameArray = kit::Value::array();
    handleSameData();
    tempShowArray = showAll ? dataArray : hideSameArray;
}

bool CarCompareData::compareDataAtSection(int section, int row, const std::string& text) {
    const std::string key = rowKey(section, row);
    if (getString(section, row, 0, dataArray) == text) {
        sameRows.insert(key);
        return false;
    }
    sameRows.erase(key);
    return true;
}

void CarCompareData::handleSameData() {
    const std::size_t n = dataArray.size();
    // No model: nothing is equal and nothing differs.
    if (n == 0) return;
    // A single model has nothing to differ from, so it is kept whole and both modes show the same
    // rows; sameRows stays empty.
    if (n == 1) {
        hideSameArray.push(dataArray.at(0));
        return;
    }
    const kit::Value& groups = groupsOf(dataArray, 0);
    for (std::size_t s = 0; s < groups.size(); ++s) {
        const std::size_t rows = groups.at(s).get("details").size();
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t k = 0; k < n; ++k) {
                // Model 0 is compared with itself first, which inserts the key. The first
                // differing model erases it and must end the loop, or a later equal model would
                // insert it again: with A, B, A the row would end up marked equal.
                if (compareDataAtSection(int(s), int(r), getString(int(s), int(r), k, dataArray))) break;
            }
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        kit::Value kept = kit::Value::array();
        const kit::Value& own = groupsOf(dataArray, k);
        for (std::size_t s = 0; s < own.size(); ++s) {
            const kit::Value& group = own.at(s);
            kit::Value details = kit::Value::array();
            const kit::Value& rows = group["details"];
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // The indices are those of dataArray, as in sameRows. Rows beyond model 0's were
                // never compared, have no key and are therefore kept.
                if (!isSameRow(int(s), int(r))) details.push(rows.at(r));
            }
            // Groups left without rows are dropped, so later ones move up: if group 0 is all
            // equal, group 1 becomes section 0, and sameRows keys no longer fit this list.
            if (!details.empty()) {
                kept.push(kit::Value{{"configName", group["configName"]}, {"details", std::move(details)}});
            }
        }
        hideSameArray.push(kit::Value{{"params", std::move(kept)}});
    }
}

bool CarCompareData::allCompareAction() {
    if (showAll) return false;
    showAll = true;
    tempShowArray = dataArray;
    return true;
}

bool CarCompareData::difCompareAction() {
    if (!showAll) return false;
    showAll = false;
    tempShowArray = hideSameArray;
    return true;
}

CarCompareData::Removal CarCompareData::removeModel(std::size_t i) {
    // Tested before the index, so with one model or none every i gives LastModel.
    if (dataArray.size() <= 1) return Removal::LastModel;
    if (i >= dataArray.size()) return Removal::OutOfRange;
    auto& models = dataArray.arr();
    models.erase(models.begin() + std::ptrdiff_t(i));
    proceedData();
    return Removal::Removed;
}

int CarCompareData::numberOfSections() const { return int(groupsOf(tempShowArray, 0).size()); }

int CarCompareData::numberOfRows(int section) const {
    if (section < 0) return 0;
    return int(groupsOf(tempShowArray, 0).at(std::size_t(section)).get("details").size());
}

std::string CarCompareData::heading(int section) const {
    if (section < 0) return "";
    return groupsOf(tempShowArray, 0).at(std::size_t(section)).get("configName").stringValue();
}

std::string CarCompareData::parameterName(int section, int row) const {
    if (section < 0 || row < 0) return "";
    return groupsOf(tempShowArray, 0).at(std::size_t(section))["details"].at(std::size_t(row)).get("name").stringValue();
}

std::string CarCompareData::cellText(int section, int row, std::size_t model) const {
    return displayText(getString(section, row, model, tempShowArray));
}

}  // namespace client
