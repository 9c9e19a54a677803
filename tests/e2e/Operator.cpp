#include "Operator.h"

#include "FingerLayout.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <cctype>
#include <chrono>
#include <thread>

namespace e2e {

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            while (loop->Pending())
                loop->Dispatch();
            loop->ProcessIdle();
        } else {
            wxYield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

bool Hands::Click(wxWindow* window, const wxPoint& where) {
    const wxPoint screen = window->ClientToScreen(where);
    m_sim.MouseMove(screen);
    if (!PumpUntil([&] { return wxGetMouseState().GetPosition() == screen; }, 3000))
        return false;
    Pump(30); // enter and motion events reach the window before the press
    m_sim.MouseClick();
    Pump(50);
    return true;
}

bool Hands::ClickCentre(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    return Click(window, wxPoint(size.x / 2, size.y / 2));
}

void Hands::Key(int keycode, int modifiers) {
    m_sim.Char(keycode, modifiers);
    Pump(20);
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
