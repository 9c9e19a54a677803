#include "FirstScreen.h"

#include "AddGlovePanel.h"
#include "GloveListPanel.h"

#include <wx/aui/aui.h>

#include <algorithm>

namespace {
// The left column's narrowest width; a label needs some room beside its state icon.
constexpr int kLeftWidth = 200;
constexpr int kLabelChars = 10;
} // namespace

void SizeFirstScreen(wxAuiManager& mgr, AddGlovePanel* add, GloveListPanel* list) {
    const int width =
        std::max(kLeftWidth, list->WidthForHeadings() + kLabelChars * list->GetCharWidth());
    const int addHeight = add->HeightForPicker();
    // With more rows than the first screen needs, the list takes what the column has left.
    const int listHeight = list->HeightForRows(kFirstScreenRows + 2);
    wxAuiPaneInfo& addPane = mgr.GetPane(add);
    wxAuiPaneInfo& listPane = mgr.GetPane(list);
    addPane.BestSize(width, addHeight);
    listPane.BestSize(width, listHeight);
    // A dock row splits its height by these weights: the Add Glove pane keeps its own height,
    // the list takes the rest.
    addPane.dock_proportion = addHeight;
    listPane.dock_proportion = std::max(listHeight, 4 * addHeight);
}
