// The operator's hands and eyes for driving the real program: pointer and key events that go
// through the X server (XTest), and reading back what the windows show on screen.
#pragma once

#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <array>
#include <string>

namespace e2e {

class Hands {
public:
    // Moves the pointer to `where` in `window`'s client coordinates, waits until the server has
    // it there, and clicks the left button.
    bool Click(wxWindow* window, const wxPoint& where);
    bool ClickCentre(wxWindow* window);
    void Key(int keycode, int modifiers = wxMOD_NONE);
    void Type(const std::string& text);

private:
    wxUIActionSimulator m_sim;
};

// What `window`'s client area shows on screen now.
wxImage CaptureClient(wxWindow* window);

// For each finger column of a finger panel's picture (client size w x h), the first row from
// the top of the frame down whose pixel in the middle of the column is the bar's green; -1
// when the column has no bar.
std::array<int, 5> GreenTops(const wxImage& picture);

} // namespace e2e
