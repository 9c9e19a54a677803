// Keeps the pane manager's dock art out of the live displays' repaints. The toolkit asks the
// frame to paint under every region a child repaints, and the pane manager then draws all its
// captions, sashes and backgrounds again. When the live displays, which paint every pixel of
// their area, cover the whole region, this handler (in front of the pane manager) ends the
// frame's paint there: nothing it would draw stays visible. Any other paint is left to the
// pane manager.
#pragma once

#include <wx/event.h>

#include <vector>

class wxFrame;
class wxWindow;

class DockPaint : public wxEvtHandler { // GUI thread only
public:
    // `opaque`: direct children of `frame`; not owned, they outlive this handler.
    DockPaint(wxFrame* frame, std::vector<wxWindow*> opaque);
    ~DockPaint() override;

private:
    void OnPaint(wxPaintEvent& event);

    wxFrame* m_frame;
    std::vector<wxWindow*> m_opaque;
};
