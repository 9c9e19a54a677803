/*
 * Owns the GL context and renderer for one window and passes pointer input to its owner through
 * callbacks. Both drawing paths go through MakeCurrent, which builds what is missing on the first
 * call and only selects the context later. A recorded problem is permanent, while a hidden window
 * merely makes a call fail until it is shown. The canvas keeps no scene: a paint event asks the
 * owner, who is expected to supply one.
 */
#include "HandCanvas.h"

#include "GlSupport.h"

#include <wx/dcclient.h>
#include <wx/log.h>

namespace handview {

HandCanvas::HandCanvas(wxWindow* parent)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE, "handcanvas") {
    // GL covers every pixel: nothing to erase first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &HandCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &HandCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &HandCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &HandCanvas::OnMouse, this);
    Bind(wxEVT_MOTION, &HandCanvas::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &HandCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &HandCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HandCanvas::OnCaptureLost, this);
}

HandCanvas::~HandCanvas() {
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    // The renderer's GL objects go while their context is current.
    if (m_renderer && m_context && m_context->IsOK() && IsShownOnScreen())
        m_context->SetCurrent(*this);
    m_renderer.reset();
}

bool HandCanvas::MakeCurrent() {
    // Being off screen sets no problem text, so a later call can still succeed.
    if (Failed() || !IsShownOnScreen())
        return false;
    if (!m_context) {
        // A failure is said in the pane; wx's own error box on top of it would say less.
        wxLogNull quiet;
        m_context = std::make_unique<wxGLContext>(this, nullptr, &ContextAttributes());
        // The failed context object stays in m_context, but the problem text stops later calls
        // before they reach it.
        if (!m_context->IsOK()) {
            m_problem = "no OpenGL 3.3 core context could be made on this display";
            return false;
        }
    }
    if (!m_context->SetCurrent(*this)) {
        m_problem = "the OpenGL context could not be made current";
        return false;
    }
    if (!m_renderer) {
        // Kept in a local until Init succeeds, so a non-null m_renderer is one that is ready to
        // draw.
        auto renderer = std::make_unique<HandRenderer>();
        std::string why;
        if (!renderer->Init(&why)) {
            m_problem = "OpenGL could not build the hand's shaders (" + why + ")";
            return false;
        }
        m_renderer = std::move(renderer);
        m_describe = HandRenderer::Describe();
    }
    return true;
}

bool HandCanvas::Render(const RenderScene& scene, const Label labels[HandRenderer::kLabelSlots]) {
    // An empty size is turned away first, so it neither creates a context nor records a problem.
    // The labels array must hold kLabelSlots entries, as its length is not checked here.
    if (scene.w <= 0 || scene.h <= 0 || !MakeCurrent())
        return false;
    for (int i = 0; i < HandRenderer::kLabelSlots; ++i)
        m_renderer->SetLabel(i, labels[i]);
    m_renderer->Draw(scene);
    SwapBuffers();
    return true;
}

std::vector<uint8_t> HandCanvas::RenderOffscreen(const RenderScene& scene,
                                                 const Label labels[HandRenderer::kLabelSlots]) {
    if (scene.w <= 0 || scene.h <= 0 || !MakeCurrent())
        return {};
    for (int i = 0; i < HandRenderer::kLabelSlots; ++i)
        m_renderer->SetLabel(i, labels[i]);
    // Made only once the context is current, since it needs GL. There is no buffer swap on this
    // path, so the window keeps its picture.
    OffscreenTarget target(scene.w, scene.h);
    if (!target.Complete())
        return {};
    m_renderer->Draw(scene);
    return target.Read();
}

void HandCanvas::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this); // tells the toolkit the window is painted; GL draws the pixels
    if (onPaint)
        onPaint();
}

void HandCanvas::OnSize(wxSizeEvent& event) {
    // Queues a paint without erasing; the owner then draws at the new size through onPaint.
    Refresh(false);
    event.Skip();
}

void HandCanvas::OnMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        m_dragFrom = event.GetPosition();
        m_dragging = true;
        // Capture keeps motion and the release coming here when the pointer leaves the window in
        // mid-drag.
        if (!HasCapture())
            CaptureMouse();
        SetFocus();
    } else if (type == wxEVT_MOTION && m_dragging && event.LeftIsDown()) {
        const wxPoint at = event.GetPosition();
        const wxPoint by = at - m_dragFrom;
        // The start point moves along, so each call reports only the step since the last: from x =
        // 100 to 104 to 110 gives 4, then 6.
        m_dragFrom = at;
        if ((by.x || by.y) && onDrag)
            onDrag(by.x, by.y);
    } else if (type == wxEVT_LEFT_UP) {
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
    } else if (type == wxEVT_MOUSEWHEEL) {
        // Fine-grained wheels report part of a notch: a rotation of 30 with a delta of 120 gives
        // 0.25. The delta test also prevents a division by zero.
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL && event.GetWheelDelta() > 0 && onWheel)
            onWheel(double(event.GetWheelRotation()) / event.GetWheelDelta());
    } else if (type == wxEVT_LEFT_DCLICK) {
        if (onReset)
            onReset();
    }
    event.Skip();
}

void HandCanvas::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
    // The capture is already gone here, so only the drag is ended and ReleaseMouse is not called.
    m_dragging = false;
}

} // namespace handview
