// velmara-demo-shot: the program itself (its SetupApp) driven through the demo for the README's
// picture. It selects the first glove, presses Start Sampling with real pointer events and
// waits until the bars move; then it writes the window's place on screen as WxH+X+Y to the
// file $VELMARA_SHOT_READY, keeps sampling until the file $VELMARA_SHOT_DONE exists, and
// closes the window as File / Exit does. screenshot.sh takes the picture in between.
// With $VELMARA_SHOT_UNPLUG set it also starts the third glove, writes that file once the glove
// streams, waits until whoever reads it has pulled that glove's cable, and shows that glove:
// one row streaming, one stopped, one unplugged.
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "GuiPump.h"
#include "LiveStatus.h"
#include "MyFrame.h"
#include "Operator.h"
#include "SetupApp.h"

#include <wx/button.h>
#include <wx/listctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30000;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool Fail(const char* what) {
    std::fprintf(stderr, "velmara-demo-shot: %s\n", what);
    return false;
}

int BarsShown(const std::array<int, 5>& tops) {
    int n = 0;
    for (int t : tops)
        n += t >= 0;
    return n;
}

bool SelectRow(MyFrame* frame, e2e::Hands& hands, int index) {
    wxListCtrl* rows = frame->Parts().gloveList->m_list;
    wxRect row;
    return rows->GetItemRect(index, row) &&
           hands.Click(rows, row.GetPosition() + wxPoint(10, row.height / 2)) &&
           guitest::PumpUntil(
               [&] {
                   return frame->Parts().gloveList->m_selectedId ==
                          static_cast<int>(rows->GetItemData(index));
               },
               kTimeoutMs);
}

bool ShowUnplugged(MyFrame* frame, e2e::Hands& hands, const std::string& unplug) {
    wxListCtrl* rows = frame->Parts().gloveList->m_list;
    if (rows->GetItemCount() < 3)
        return Fail("the unplug picture needs three gloves");
    const int id = static_cast<int>(rows->GetItemData(2));
    const auto state = [&] { return frame->Parts().status->ViewOf(id).state; };
    if (!SelectRow(frame, hands, 2) || !hands.ClickCentre(frame->Parts().gloveList->m_startButton))
        return Fail("could not start the third glove");
    if (!guitest::PumpUntil([&] { return state() == LinkState::Streaming; }, kTimeoutMs))
        return Fail("the third glove does not stream");
    if (FILE* f = std::fopen(unplug.c_str(), "w"))
        std::fclose(f);
    if (!guitest::PumpUntil([&] { return state() != LinkState::Streaming; }, kTimeoutMs))
        return Fail("the third glove still streams");
    guitest::Pump(1500); // a few seconds of silence in the displays' line
    return true;
}

bool Drive(MyFrame* frame) {
    const std::string ready = Env("VELMARA_SHOT_READY"), done = Env("VELMARA_SHOT_DONE");
    if (!frame || ready.empty() || done.empty())
        return Fail("set VELMARA_SHOT_READY and VELMARA_SHOT_DONE to two file names");
    GloveListPanel* list = frame->Parts().gloveList;
    // Three rows need a taller list than the first-start window gives.
    if (!Env("VELMARA_SHOT_UNPLUG").empty())
        frame->SetSize(860, 720);
    if (!guitest::PumpUntil(
            [&] { return frame->IsShownOnScreen() && list->m_list->GetItemCount() > 0; },
            kTimeoutMs))
        return Fail("no window with a glove in its list");
    guitest::Pump(500); // first paints and layout

    e2e::Hands hands;
    wxRect row;
    if (!list->m_list->GetItemRect(0, row) ||
        !hands.Click(list->m_list, row.GetPosition() + wxPoint(10, row.height / 2)) ||
        !guitest::PumpUntil([&] { return list->m_selectedId > 0; }, kTimeoutMs))
        return Fail("could not select the first glove");
    if (!hands.ClickCentre(list->m_startButton))
        return Fail("could not press Start Sampling");

    // Moving: most bars shown, and not where they were a moment ago.
    auto tops = [&] { return e2e::GreenTops(e2e::CaptureClient(frame->Parts().finger)); };
    std::array<int, 5> before = tops();
    bool moving = false;
    for (int waited = 0; waited < kTimeoutMs && !moving; waited += 200) {
        guitest::Pump(200);
        const std::array<int, 5> now = tops();
        moving = BarsShown(now) >= 4 && BarsShown(before) >= 4 && now != before;
        before = now;
    }
    if (!moving)
        return Fail("the bars do not move");

    const std::string unplug = Env("VELMARA_SHOT_UNPLUG");
    if (!unplug.empty() && !ShowUnplugged(frame, hands, unplug))
        return false;

    const wxRect r = frame->GetScreenRect();
    if (FILE* f = std::fopen(ready.c_str(), "w")) {
        std::fprintf(f, "%dx%d+%d+%d\n", r.width, r.height, r.x, r.y);
        std::fclose(f);
    }
    if (!guitest::PumpUntil([&] { return access(done.c_str(), F_OK) == 0; }, 5 * kTimeoutMs))
        return Fail("nobody took the picture");
    return true;
}

class ShotApp : public SetupApp {
public:
    int OnRun() override {
        MyFrame* frame = dynamic_cast<MyFrame*>(GetTopWindow());
        const bool ok = Drive(frame);
        if (frame)
            frame->Close();
        const int status = SetupApp::OnRun(); // ends once the closed window is gone
        return ok ? status : 1;
    }
};

} // namespace

wxIMPLEMENT_APP(ShotApp);
