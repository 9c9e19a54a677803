// The GL window the 3D hand is drawn in: its context and renderer, made on first use, and the
// operator's pointer turned into view changes for the pane that owns it.
#pragma once

#include "HandRenderer.h"

#include <wx/glcanvas.h>

#include <functional>
#include <memory>
#include <string>

namespace handview {

class HandCanvas : public wxGLCanvas { // GUI thread only
public:
    explicit HandCanvas(wxWindow* parent);
    ~HandCanvas() override;

    // Draws `scene` with its labels (slot order) and shows it at once, outside any paint: GL
    // draws straight into the X window. False when it is not on screen or GL failed (Problem()
    // then says why, and it will not try again).
    bool Render(const RenderScene& scene, const Label labels[HandRenderer::kLabelSlots]);
    // Renders `scene` off-screen and reads it back (RGB rows from the top); empty on failure.
    std::vector<uint8_t> RenderOffscreen(const RenderScene& scene,
                                         const Label labels[HandRenderer::kLabelSlots]);
    const std::string& Problem() const { return m_problem; }
    bool Failed() const { return !m_problem.empty(); }
    // "4.5 (Core Profile) Mesa ..., llvmpipe ..." once a context was made.
    const std::string& Describe() const { return m_describe; }

    // What the pointer asks for; set by the owner.
    std::function<void()> onPaint; // the window needs its picture again
    std::function<void(int dx, int dy)> onDrag;
    std::function<void(double notches)> onWheel;
    std::function<void()> onReset;

private:
    bool MakeCurrent();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    std::unique_ptr<wxGLContext> m_context;
    std::unique_ptr<HandRenderer> m_renderer;
    std::string m_problem;
    std::string m_describe;
    wxPoint m_dragFrom;
    bool m_dragging = false;
};

} // namespace handview
