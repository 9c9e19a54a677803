/*
 * Plays input into a window and reads its pixels back, so a caller can compare the screen with
 * what it expects. After each click or key the event loop is pumped, which gives the program time
 * to react before the next one. A picture goes from CaptureClient to GreenTops, which reduces it
 * to one row number per finger.
 */
#include "Operator.h"

#include "FingerLayout.h"
#include "GuiPump.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <cctype>

namespace e2e {

bool Hands::Click(wxWindow* window, const wxPoint& where) {
    const wxPoint screen = window->ClientToScreen(where);
    m_sim.MouseMove(screen);
    // The button press lands wherever the pointer is, so it must wait for the move to arrive; on a
    // timeout nothing is pressed.
    if (!guitest::PumpUntil([&] { return wxGetMouseState().GetPosition() == screen; }, 20000))
        return false;
    guitest::Pump(30); // enter and motion events reach the window before the press
    m_sim.MouseClick();
    guitest::Pump(50);
    return true;
}

bool Hands::ClickCentre(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    return Click(window, wxPoint(size.x / 2, size.y / 2));
}

void Hands::Key(int keycode, int modifiers) {
    m_sim.Char(keycode, modifiers);
    guitest::Pump(20);
}

void Hands::Type(const std::string& text) {
    for (char c : text)
        Key(static_cast<unsigned char>(c),
            std::isupper(static_cast<unsigned char>(c)) ? wxMOD_SHIFT : wxMOD_NONE);
}

wxImage CaptureClient(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y, -1);
    {
        // The inner scope releases the bitmap from the memory DC before it is converted.
        wxMemoryDC mem(bitmap);
        wxClientDC client(window);
        mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap.ConvertToImage();
}

std::array<int, 5> GreenTops(const wxImage& picture) {
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    std::array<int, 5> tops{};
    for (int c = 0; c < display::kFingerColumns; ++c) {
        const display::PixelRect frame = display::FingerFrame(c, w, h);
        const int x = frame.x + frame.width / 2;
        tops[c] = -1;
        for (int y = frame.y; y < frame.y + frame.height; ++y) {
            // Only pure green counts, so the scan passes over a bar's white outline and stops at
            // its fill.
            if (picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 255 &&
                picture.GetBlue(x, y) == 0) {
                tops[c] = y;
                break;
            }
        }
    }
    return tops;
}

} // namespace e2e
