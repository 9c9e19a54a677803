// Opens the Hand pane in a window of its own and says what it shows: "drawn: <GL version,
// renderer>" once a picture is drawn, or "fallback: <text>" when it shows its message instead.
// Exits 0 either way, 1 when neither happens within 20 s. For the fallback test, which runs it
// on a display without OpenGL, and for naming the renderer a machine gives.
#include "HandPanel.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>

namespace {
class ProbeApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "hand probe");
        m_pane = new handview::HandPanel(frame);
        m_pane->SetSource([] { return std::vector<hand::GloveReading>(1); });
        frame->SetClientSize(320, 240);
        frame->Show();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
        m_timer.Start(50);
        return true;
    }
    int OnExit() override {
        m_timer.Stop();
        return m_code;
    }

private:
    void Check() {
        if (!m_pane->Canvas()) {
            Done(0, "fallback: " + m_pane->FallbackText().utf8_string());
        } else if (m_pane->Draws() > 0) {
            Done(0, "drawn: " + m_pane->Canvas()->Describe());
        } else if (++m_ticks > 400) {
            Done(1, "neither drawn nor fallen back");
        }
    }
    void Done(int code, const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        m_code = code;
        m_timer.Stop();
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
    }

    handview::HandPanel* m_pane = nullptr;
    wxTimer m_timer;
    int m_ticks = 0;
    int m_code = 1;
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(ProbeApp);

int main(int argc, char** argv) {
    return wxEntry(argc, argv);
}
