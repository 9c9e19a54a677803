// The pane listing every glove of the project, with Remove, Start, Stop and Self Calibration.
#pragma once

#include <wx/panel.h>

class wxButton;
class wxListCtrl;
class wxListEvent;
class DataGlove;
class Project;

class GloveListPanel : public wxPanel {
public:
    GloveListPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style);
    ~GloveListPanel() override;

    // Rebuilds every row from the project; selects no row.
    void RefreshList();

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
    // The frame's project; set by the frame right after construction. GUI thread only.
    Project* m_project = nullptr;
    // id of the glove whose row was selected since the last rebuild; -1 when none.
    int m_selectedId = -1;

private:
    void ShowSamplingState(bool sampling);
    // Ends the glove's sampling and returns once no sampling thread uses the record any more.
    static void WaitUntilUnused(DataGlove& glove);

    wxDECLARE_EVENT_TABLE();
};
