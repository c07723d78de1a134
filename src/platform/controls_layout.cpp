#include "platform/controls_layout.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

namespace tovaki::detail {
namespace {

int TabKey(int tab) { return tab == kNoTab ? INT_MAX : tab; }

const PlacedRow* RowOf(const std::vector<PlacedRow>& rows, const TControl* control) {
    auto found =
        std::find_if(rows.begin(), rows.end(), [&](const PlacedRow& row) { return row.control == control; });
    return found == rows.end() ? nullptr : &*found;
}

// Where a control comes in the form's order: by its parent's tab, then its
// own; controls without a tab come last among their siblings.
std::pair<int, int> OrderOf(const std::vector<PlacedRow>& rows, const PlacedRow& row) {
    if (const PlacedRow* parent = RowOf(rows, row.parent)) return {TabKey(parent->tab), TabKey(row.tab)};
    return {TabKey(row.tab), -1};
}

}  // namespace

void CreateControls(TForm& form, std::vector<PlacedRow> rows) {
    // Ids follow the table, whatever the order of making.
    std::map<const TControl*, int> ids;
    for (std::size_t i = 0; i < rows.size(); ++i)
        ids[rows[i].control] = kFirstControlId + static_cast<int>(i);

    std::vector<const PlacedRow*> order;
    for (const PlacedRow& row : rows) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [&](const PlacedRow* a, const PlacedRow* b) {
        return OrderOf(rows, *a) < OrderOf(rows, *b);
    });

    std::map<const TControl*, std::vector<TRadioButton*>> groups;
    const PlacedRow* previous = nullptr;
    for (const PlacedRow* row : order) {
        ControlDesign design = row->design;
        // Radio buttons that follow each other on one parent are one group:
        // Tab reaches the selected one, the arrow keys the others.
        auto* radio = dynamic_cast<TRadioButton*>(row->control);
        if (radio && previous && previous->parent == row->parent &&
            dynamic_cast<TRadioButton*>(previous->control))
            design.newGroup = false;
        previous = row;
        if (const PlacedRow* parent = RowOf(rows, row->parent)) {
            design.left += parent->design.left;
            design.top += parent->design.top;
        }
        row->control->Create(form, ids[row->control], design);
        if (radio) groups[row->parent].push_back(radio);
    }
    for (auto& [parent, group] : groups) {
        for (TRadioButton* radio : group) radio->SetGroup(group);
    }
}

}  // namespace tovaki::detail
