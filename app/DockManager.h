// The frame's pane manager, drawing only the dock art a paint can show. The toolkit asks the
// frame to paint under every region a child repaints, and the stock manager then draws all its
// captions, sashes and backgrounds again, though the live displays cover those regions. This
// one draws only the parts that meet what is left of the paint's region outside the displays:
// the same pixels, usually none.
#pragma once

#include <wx/aui/aui.h>
#include <wx/region.h>

#include <vector>

class DockManager : public wxAuiManager { // GUI thread only
public:
    DockManager();

    // The frame's children that paint every pixel of their area; not owned, they outlive the
    // frame's paints.
    void SetOpaque(std::vector<wxWindow*> opaque) { m_opaque = std::move(opaque); }

private:
    void OnFramePaint(wxPaintEvent& event);
    void OnPartsRender(wxAuiManagerEvent& event);

    std::vector<wxWindow*> m_opaque;
    // During a paint: the part of its region the opaque children leave to the dock art.
    bool m_painting = false;
    wxRegion m_artRegion;
};
