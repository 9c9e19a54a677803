// The panes' sizes at the first start, before any stored layout: the Add Glove pane shows its
// grid, button and device list whole, the Glove List its headings whole and several rows.
#pragma once

class AddGlovePanel;
class GloveListPanel;
class wxAuiManager;

// Rows of the Glove List the first screen shows at least.
constexpr int kFirstScreenRows = 3;

void SizeFirstScreen(wxAuiManager& mgr, AddGlovePanel* add, GloveListPanel* list);
