/*
 * Subtracts the shown opaque children from the frame's paint region and passes the event on only
 * if something is left.
 */
#include "DockPaint.h"

#include "PaintRegion.h"

#include <wx/frame.h>

DockPaint::DockPaint(wxFrame* frame, std::vector<wxWindow*> opaque)
    : m_frame(frame), m_opaque(std::move(opaque)) {
    Bind(wxEVT_PAINT, &DockPaint::OnPaint, this);
    m_frame->PushEventHandler(this);
}

// Has to run while the frame still exists, since it takes this handler off the frame's chain.
DockPaint::~DockPaint() {
    m_frame->RemoveEventHandler(this);
}

void DockPaint::OnPaint(wxPaintEvent& event) {
    wxRegion rest = ExactPaintRegion(*m_frame);
    // Direct children: their rectangles are in the frame's client coordinates already.
    for (wxWindow* w : m_opaque)
        if (w->IsShown())
            rest.Subtract(w->GetRect());
    if (!rest.IsEmpty())
        event.Skip();
}
