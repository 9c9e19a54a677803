// The pane listing every glove of the project, with Remove, Start, Stop and Self Calibration.
#pragma once

#include "SerialDiscovery.h"
#include "SessionListener.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class wxButton;
class wxListCtrl;
class wxListEvent;
class DataGlove;
class GloveLink;
class Project;
class Session;

class GloveListPanel : public wxPanel, private SessionListener {
public:
    GloveListPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style);
    ~GloveListPanel() override;

    // The gloves the panel lists and acts on; set by the frame right after construction (which
    // also gives m_project), and the panel follows its changes from then on. GUI thread only.
    void SetSession(Session* session);

    // Rebuilds every row from the session's gloves: the project's, a replay's and the removed
    // gloves still stopping; selects no row.
    void RefreshList();
    // A link changed its state: drops the rows of removed gloves whose thread has let go and
    // updates the buttons for the selected glove.
    void ShowLinkStates();

    void OnItemSelected(wxListEvent& event);
    void OnRemoveButton(wxCommandEvent& event);
    void OnStartButton(wxCommandEvent& event);
    void OnStopButton(wxCommandEvent& event);
    void OnSelfCalibrationButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxButton* m_removeButton = nullptr;
    wxButton* m_startButton = nullptr;
    wxButton* m_stopButton = nullptr;
    wxButton* m_selfCalButton = nullptr;
    wxListCtrl* m_list = nullptr;
    // The session's project; set with the session. GUI thread only.
    Project* m_project = nullptr;
    // id of the glove whose row was selected since the last rebuild; -1 when none.
    int m_selectedId = -1;
    // Where the row tooltips look for the gloves' devices. GUI thread only.
    DiscoveryRoots m_deviceRoots = SystemDiscoveryRoots();

    // A row's tooltip: its glove's COM port, the device behind it and whether it is there now.
    wxString DeviceTipOf(long row) const;
    // The warning of a row whose COM port another glove of the project has; empty when none.
    wxString PortNoteOf(long row) const;
    // The panel height at which the list shows its header and one whole row.
    int HeightForOneRow() const;
    // The same for `rows` whole rows.
    int HeightForRows(int rows) const;
    // The narrowest list whose column headings all show whole.
    int WidthForHeadings() const;

    // Selects row `row` (or glove `gloveId`'s row) as a click on it does, and scrolls it into
    // view; false when there is no such row or its glove cannot be selected.
    bool SelectRow(long row);
    bool SelectGlove(int gloveId);
    // What the frame says about a row's link, shown above the device line; unset: nothing.
    // GUI thread only.
    std::function<wxString(long row)> m_rowStatusTip;

private:
    void OnListMotion(wxMouseEvent& event);
    // Moves the selection by key while the list is too low to show a whole row, where the
    // list control itself would assert; otherwise the control handles the key.
    void OnListChar(wxKeyEvent& event);
    long m_tipRow = -1;   // the row whose tooltip shows; GUI thread only
    wxString m_deviceTip; // that row's device line, looked up when the pointer arrived
    void GlovesChanged() override { RefreshList(); }
    void LinkStatesChanged() override { ShowLinkStates(); }
    void SelectionChanged() override { UpdateButtons(); }
    void ShowSamplingState(bool sampling);
    // The buttons for the selected glove: its sampling flag and its link's state.
    void UpdateButtons();
    std::shared_ptr<GloveLink> LinkOf(const DataGlove& glove) const;
    void AddRows(bool linkRowsOnly);
    // Tints the rows of gloves that share a COM port and keeps their warnings for the tooltip.
    void MarkSharedPorts();
    // By row: the project's gloves come first, in order. GUI thread only.
    std::vector<wxString> m_portNotes;

    Session* m_session = nullptr;
    // Each heading's width with the header's margins, measured once: no column is narrower.
    std::array<int, 4> m_headingWidths{};

    wxDECLARE_EVENT_TABLE();
};
