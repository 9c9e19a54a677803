// Each glove's link state in the glove list at a glance: a coloured icon at the start of its
// row, and the row's figures for its tooltip. No extra column, so the list keeps its width.
#pragma once

#include "LinkView.h"

#include <wx/string.h>

#include <vector>

class wxListCtrl;

class RowStates {
public:
    // Gives `list` the state icons; the list owns them from then on.
    explicit RowStates(wxListCtrl* list);

    // Row `row` shows `icon`, with `tip` under the pointer. Unchanged rows are left alone, so
    // the list repaints only when a state changes.
    void Show(int row, StateIcon icon, const wxString& tip);
    // Rows from `rows` on no longer exist.
    void Trim(int rows);
    // The icon row `row` shows; -1 for none.
    int IconAt(int row) const;
    wxString TipAt(int row) const;

private:
    wxListCtrl* m_list;
    // GUI thread only.
    std::vector<wxString> m_tips;
};
