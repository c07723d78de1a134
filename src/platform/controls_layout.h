// A dialog's controls made from one table: each row names the member, its
// parent (the form or a group box), its place in the parent's tab order and
// its design. Group boxes hold no windows: their controls are made on the
// form at the group box's offset, so that their notifications reach the
// form, and in the order of the tab orders, which is the order of the
// keyboard's Tab.
#pragma once

#include <span>
#include <vector>

#include "platform/controls.h"

namespace tovaki {

constexpr int kNoTab = -1;  // takes no place in the tab order

template <typename Form>
struct ControlRow {
    TControl& (*control)(Form&);
    TControl& (*parent)(Form&);  // nullptr: the form itself
    int tab;                     // place in the parent's tab order, or kNoTab
    ControlDesign design;        // position relative to the parent
};

namespace detail {
template <typename T>
struct MemberTraits;
template <typename C, typename F>
struct MemberTraits<C F::*> {
    using Form = F;
};

struct PlacedRow {
    TControl* control;
    TControl* parent;
    int tab;
    ControlDesign design;
};
void CreateControls(TForm& form, std::vector<PlacedRow> rows);
}  // namespace detail

// The row's reference to a member control: Member<&TSettei::Edit1>.
template <auto MemberPointer>
TControl& Member(typename detail::MemberTraits<decltype(MemberPointer)>::Form& form) {
    return form.*MemberPointer;
}

// Makes every control of the table; radio buttons of one parent form one
// group.
template <typename Form>
void CreateControls(Form& form, std::span<const ControlRow<Form>> rows) {
    std::vector<detail::PlacedRow> placed;
    for (const ControlRow<Form>& row : rows) {
        placed.push_back({&row.control(form), row.parent ? &row.parent(form) : nullptr, row.tab, row.design});
    }
    detail::CreateControls(form, std::move(placed));
}

}  // namespace tovaki
