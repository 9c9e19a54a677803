// The pane in which the operator enters a new glove: label, hand type and COM port.
#pragma once

#include "SessionListener.h"

#include <wx/panel.h>

class wxButton;
class DevicePicker;
class wxPropertyGrid;
class Project;
class Session;

class AddGlovePanel : public wxPanel, private SessionListener {
public:
    AddGlovePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                  long style);
    ~AddGlovePanel() override;

    // The session whose project gains the gloves (m_project); the device picker follows its
    // gloves from then on. Set by the frame right after construction. GUI thread only.
    void SetSession(Session* session);

    void BuildGrid();
    // The panel height that shows the grid and the button whole.
    int HeightForButton() const;
    // The same with the device list below the button.
    int HeightForPicker() const;

    void OnAddButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxButton* m_addButton = nullptr;
    wxPropertyGrid* m_grid = nullptr;
    // The serial device to bind the COM number to, below the button.
    DevicePicker* m_devicePicker = nullptr;
    // The frame's project; set by the frame right after construction. GUI thread only.
    Project* m_project = nullptr;

private:
    void LayOut();
    // Tells the device picker which gloves the project has.
    void GlovesChanged() override;
    Session* m_session = nullptr;
    // Fills in the COM number that suits the device just picked.
    void OnDeviceChosen(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
