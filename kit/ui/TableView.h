#pragma once
// A table of sections and rows.  Heights come from the delegate (or
// rowHeight) for every row on reloadData; cells are made only for the rows
// that intersect the visible bounds, and rows scrolled out give their cells
// back to the reuse pool of their identifier.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableHeaderFooterView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/VisibleCells.h"

namespace kit {

class TableView;

struct TableViewRowAction {
    enum class Style { Default, Destructive, Normal };
    Style style = Style::Default;
    std::string title;
    std::optional<Color> backgroundColor;
    std::function<void(const IndexPath&)> handler;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooter(TableView&, int /*section*/) { return std::nullopt; }
    // Rows can be swiped for editing only where this says so.
    virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
    virtual bool canMoveRow(TableView&, const IndexPath&) { return false; }
    virtual void moveRow(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, int index) { return index; }
};

class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    // nullopt: the table's rowHeight (sectionHeaderHeight, sectionFooterHeight).
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
    // Another row to select instead, or nullopt for none.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& ip) { return ip; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // Non-empty: the buttons a swipe shows instead of the delete button.
    virtual std::vector<TableViewRowAction> editActionsForRow(TableView&, const IndexPath&) { return {}; }
    virtual void accessoryButtonTapped(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(Style style = Style::Plain);
    TableView(const Rect& frame, Style style = Style::Plain);
    std::string_view className() const override { return "TableView"; }
    Style style() const { return style_; }

    void setDataSource(std::weak_ptr<TableViewDataSource> ds) { dataSource_ = std::move(ds); }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> d);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight = 44;
    double sectionHeaderHeight;
    double sectionFooterHeight;
    double estimatedRowHeight = 0;
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    Color separatorColor = Color::gray(0.78);
    EdgeInsets separatorInset{0, 15, 0, 0};
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    bool allowsSelectionDuringEditing = false;
    std::shared_ptr<View> backgroundView;
    Color sectionIndexColor = Color::rgb(0, 122, 255);
    Color sectionIndexBackgroundColor = Color::clear();

    const std::shared_ptr<View>& tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> v);

    // Cells of an identifier made by a factory when the pool is empty.
    void registerCell(const std::string& id, std::function<std::shared_ptr<TableViewCell>()> factory);
    template <class Cell>
    void registerCellClass(const std::string& id) {
        registerCell(id, [id] { return std::make_shared<Cell>(TableViewCellStyle::Default, id); });
    }
    void registerHeaderFooter(const std::string& id, std::function<std::shared_ptr<TableHeaderFooterView>()> factory);
    // A pooled cell, or a new one from the registered factory, or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& id);
    // Never nullptr: without a registration a plain cell with the identifier is made.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& id, const IndexPath& ip);
    std::shared_ptr<TableHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& id);

    // Asks the data source and delegate again; cells are made at the next layout.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void reloadSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);
    void insertRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void deleteRows(const std::vector<IndexPath>& rows, RowAnimation animation = RowAnimation::Automatic);
    void insertSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);
    void deleteSections(const std::vector<int>& sections, RowAnimation animation = RowAnimation::Automatic);
    void beginUpdates() {}
    // Heights are asked again; the visible cells stay.
    void endUpdates();

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRows(int section) const;
    int totalRowCount() const override;
    Rect rectForRow(const IndexPath& ip) const;
    Rect rectForSection(int section) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;

    // The visible cell of a row, or nullptr.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& ip);
    // Lays out first, so the list matches the current offset.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    void scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated);
    void selectRow(const std::optional<IndexPath>& ip, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath& ip, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // A person's tap on a row: it scrolls into view, highlights and is
    // selected as the delegate allows, and the delegate hears of it.
    bool userSelectRow(const IndexPath& ip);
    // What a swipe on a row shows (empty when the row cannot be edited); a
    // default delete button commits the delete through the data source.
    std::vector<TableViewRowAction> swipeActions(const IndexPath& ip);
    void userTapAccessory(const IndexPath& ip);

    void layoutSubviews() override;

protected:
    void contentOffsetChanged() override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerTop = 0;
        double footerHeight = 0;
        double bottom = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
    };
    void computeGeometry();
    void updateVisible();
    void recycle(const IndexPath& ip, const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> makeSupplementary(int section, bool header);
    Rect floatingHeaderRect(int section) const;
    void placeTableHeaderFooter();

    Style style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::shared_ptr<View> headerView_;
    std::shared_ptr<View> footerView_;
    std::vector<Section> sections_;
    VisibleCells<TableViewCell> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    ReusePool<TableViewCell> cellPool_;
    ReusePool<TableHeaderFooterView> headerPool_;
    std::set<IndexPath> selected_;
    bool loaded_ = false;
    bool editing_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace kit
