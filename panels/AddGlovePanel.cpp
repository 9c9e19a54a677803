/*
 * Lets the operator enter a glove's label, hand and COM port in a property grid and adds the glove
 * to the session's project. The add button checks the entries, binds the picked device to the
 * port, stores the glove and then notifies the parent window. SetSession supplies the project and
 * must have been given a session before a glove can be added. The subscription made there keeps
 * the device picker in step with the project's gloves, and picking a device in turn writes a
 * suggested port back into the grid.
 */
#include "AddGlovePanel.h"

#include "AddGloveLayout.h"
#include "CommandIds.h"
#include "DevicePicker.h"
#include "Messages.h"
#include "Project.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <set>

// clang-format off
wxBEGIN_EVENT_TABLE(AddGlovePanel, wxPanel)
    EVT_PAINT(AddGlovePanel::OnPaint)
    EVT_SIZE(AddGlovePanel::OnSize)
    EVT_BUTTON(ID_ADD_GLOVE_BUTTON, AddGlovePanel::OnAddButton)
wxEND_EVENT_TABLE();
// clang-format on

AddGlovePanel::AddGlovePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "addutentedlg") {
    // LayOut at the end reads the grid, the button and the picker, so all three must exist by
    // then. As children of this panel they are destroyed with it by wxWidgets.
    BuildGrid();
    m_addButton = new wxButton(this, ID_ADD_GLOVE_BUTTON, _("Add Data Glove"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
    m_devicePicker = new DevicePicker(this, wxID_ANY);
    m_devicePicker->Bind(wxEVT_CHOICE, &AddGlovePanel::OnDeviceChosen, this);
    // Placed once now as well: GTK complains when it first shows the grid at its tiny default
    // size, which is smaller than the grid's scrollbar.
    LayOut();
}

AddGlovePanel::~AddGlovePanel() {
    // Ends the subscription so that the session keeps no pointer to a destroyed panel. The session
    // must therefore still exist at this point.
    SetSession(nullptr);
}

void AddGlovePanel::SetSession(Session* session) {
    // The old session is left before the new one is joined, so setting the same session twice does
    // not subscribe twice.
    if (m_session)
        m_session->Unsubscribe(this);
    m_session = session;
    m_project = session ? &session->GetProject() : nullptr;
    if (m_session) {
        m_session->Subscribe(this);
        // Fills the picker at once instead of waiting for the first change; m_project has to be
        // set before this, as GlovesChanged reads it.
        GlovesChanged();
    }
}

void AddGlovePanel::GlovesChanged() {
    m_devicePicker->ShowGloves(PortUsersOf(m_project));
}

void AddGlovePanel::BuildGrid() {
    m_grid = new wxPropertyGrid(this, ID_PROPERTY_GRID, wxDefaultPosition, wxDefaultSize,
                                wxPG_SPLITTER_AUTO_CENTER);
    // The grid commits its editors and deletes old ones from its idle handler: it asks for idle
    // events, which the program sends only to the windows that do.
    m_grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS | wxWS_EX_PROCESS_IDLE);
    m_grid->Append(new wxPropertyCategory(_("New Data Glove")));
    // With wxPG_LABEL the property's name is its translated label, so OnAddButton has to look it
    // up with the same translation. The two properties below have fixed names.
    m_grid->Append(new wxStringProperty(_("Label"), wxPG_LABEL, wxEmptyString));
    wxPGChoices types;
    types.Add(_("Right"), 0);
    types.Add(_("Left"), 1);
    m_grid->Append(new wxEnumProperty(_("Glove Type"), "glovetype", types, 0));
    // The starting value -1 lies outside 1 to 256, so a port that was never filled in is refused
    // when adding.
    m_grid->Append(new wxIntProperty(_("COM Port"), "comport", -1));
    m_grid->SetPropertyHelpString(
        "comport", _("The glove's COM port number, 1 to 256. Picking a device below fills in "
                     "a free one; two gloves may share a port, but only one samples at a time."));
}

void AddGlovePanel::OnAddButton(wxCommandEvent&) {
    Update();
    // A value still in an open cell editor counts as entered. One the grid refuses (an emptied
    // number) has already been pointed out by the grid, and the stored value is stale.
    if (!m_grid->CommitChangesFromEditor())
        return;
    const wxString label = m_grid->GetPropertyValueAsString(_("Label"));
    const long type = m_grid->GetPropertyValueAsLong("glovetype");
    const long comport = m_grid->GetPropertyValueAsLong("comport");
    // The checks run before the device is bound, so a refused entry changes neither the binding
    // nor the project. Each failure shows one message and stops.
    if (label.empty()) {
        ShowMessage(wxGetTranslation("Label is empty"));
        return;
    }
    // A label of exactly kMaxLabelLength characters is still accepted.
    if (label.length() > kMaxLabelLength) {
        ShowMessage(wxString::Format(wxGetTranslation("Label is too long: at most %d characters"),
                                     static_cast<int>(kMaxLabelLength)));
        return;
    }
    const wxString unstorable = UnstorableCharacters(label);
    if (!unstorable.empty()) {
        ShowMessage(wxString::Format(
            wxGetTranslation("The project file cannot store these characters of the label: %s"),
            unstorable));
        return;
    }
    if (type != 0 && type != 1) {
        ShowMessage(wxGetTranslation("Uncorrect type"));
        return;
    }
    // Both 1 and 256 pass, while 0 and 257 do not. Sharing a port with another glove is not
    // checked here, as the grid's help text allows it.
    if (comport < 1 || comport > 256) {
        ShowMessage(wxGetTranslation("Wrong com port"));
        return;
    }
    // Binding comes before AddGlove, so if it fails the project gains no glove and the operator
    // sees the reason.
    const BindResult bound = m_devicePicker->BindChosen(static_cast<int>(comport));
    if (!bound.ok) {
        ShowMessage(wxString::FromUTF8(bound.message));
        return;
    }
    m_project->AddGlove(label, static_cast<int>(comport), static_cast<int>(type));
    GlovesChanged(); // the project tells no one by itself
    wxCommandEvent evt(wxEVT_NULL, ID_GLOVE_ADDED);
    // ProcessEvent runs the parent's handler immediately, so it has finished when this returns.
    GetParent()->GetEventHandler()->ProcessEvent(evt);
}

void AddGlovePanel::LayOut() {
    const auto b = mgmt_layout::LayOutAddGlove(GetClientSize().x, m_grid->GetRowHeight());
    // The flag makes wxWidgets take a computed -1 as a real coordinate instead of as "keep the
    // current value".
    m_grid->SetSize(b.grid.x, b.grid.y, b.grid.width, b.grid.height, wxSIZE_ALLOW_MINUS_ONE);
    m_addButton->SetSize(b.add.x, b.add.y, b.add.width, b.add.height, wxSIZE_ALLOW_MINUS_ONE);
    const auto p = mgmt_layout::LayOutDevicePicker(b, m_devicePicker->GetBestSize().y);
    m_devicePicker->SetSize(p.x, p.y, p.width, p.height, wxSIZE_ALLOW_MINUS_ONE);
}

int AddGlovePanel::HeightForButton() const {
    const auto b = mgmt_layout::LayOutAddGlove(GetClientSize().x, m_grid->GetRowHeight());
    // The button's bottom edge: a button at y 120 with height 30 gives 150. The result holds for
    // the current client width and row height.
    return b.add.y + b.add.height;
}

int AddGlovePanel::HeightForPicker() const {
    const auto b = mgmt_layout::LayOutAddGlove(GetClientSize().x, m_grid->GetRowHeight());
    const auto p = mgmt_layout::LayOutDevicePicker(b, m_devicePicker->GetBestSize().y);
    // Leaves 4 pixels free below the picker.
    return p.y + p.height + 4;
}

void AddGlovePanel::OnDeviceChosen(wxCommandEvent&) {
    // A port number still being typed is committed first, so that it counts as the current one
    // below.
    m_grid->CommitChangesFromEditor();
    std::set<int> used;
    // Without a project the loop ends at once and no port counts as used; gloves sharing a port
    // give one entry in the set.
    for (size_t i = 0; m_project && i < m_project->m_gloves.GetCount(); ++i)
        used.insert(m_project->m_gloves.Item(i).comport);
    const long current = m_grid->GetPropertyValueAsLong("comport");
    const int port = m_devicePicker->SuggestPort(static_cast<int>(current), used);
    // A result of 0 or less leaves the number in the grid untouched.
    if (port > 0)
        m_grid->SetPropertyValue("comport", port);
}

void AddGlovePanel::OnPaint(wxPaintEvent& event) {
    // The children are placed here rather than in OnSize, which only asks for this repaint.
    LayOut();
    event.Skip();
}

void AddGlovePanel::OnSize(wxSizeEvent&) {
    Refresh(false);
}
