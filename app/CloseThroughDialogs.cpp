#include "CloseThroughDialogs.h"

#include "OperatorOutput.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <vector>

namespace {
// How often the closer looks whether the dialog it ended has returned from its ShowModal; a
// timer, so that the dialog's own loop gets its turn in between.
constexpr int kStepMs = 20;
// A dialog that will not end (one the toolkit draws natively, say) is given this many steps
// before the frame closes anyway.
constexpr int kStepsPerDialog = 100;

class ModalWatch : public wxModalDialogHook {
public:
    struct Open {
        wxDialog* dialog;
        int depth; // a dialog class may hook its ShowModal and call its base's, hooked too
    };
    std::vector<Open> open; // innermost last
    bool closing = false;

protected:
    int Enter(wxDialog* dialog) override {
        if (closing)
            return wxID_CANCEL; // the program is ending: nobody is asked anything any more
        if (!open.empty() && open.back().dialog == dialog)
            ++open.back().depth;
        else
            open.push_back({dialog, 1});
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->dialog == dialog) {
                if (--it->depth == 0)
                    open.erase(std::next(it).base());
                return;
            }
    }
};

ModalWatch& Watch() {
    static ModalWatch watch;
    return watch;
}

// Ends the innermost dialog, waits for it to return, then the next; finally closes. Deletes
// itself when done.
class DialogCloser : public wxEvtHandler {
public:
    explicit DialogCloser(std::function<void()> close) : m_close(std::move(close)), m_timer(this) {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.Start(kStepMs);
        Step();
    }

private:
    void Step() {
        const std::vector<ModalWatch::Open>& open = Watch().open;
        if (!open.empty() && m_steps < kStepsPerDialog) {
            wxDialog* innermost = open.back().dialog;
            if (innermost != m_ended) {
                m_ended = innermost;
                m_steps = 0;
                if (innermost->IsModal())
                    innermost->EndModal(wxID_CANCEL);
            }
            ++m_steps;
            return;
        }
        m_timer.Stop();
        // Not from inside this handler's own timer event: the close may take a while.
        wxTheApp->CallAfter([close = std::move(m_close)] { close(); });
        wxTheApp->ScheduleForDestruction(this);
    }

    std::function<void()> m_close;
    wxTimer m_timer;
    wxDialog* m_ended = nullptr; // the dialog last told to end
    int m_steps = 0;             // steps since then
};
} // namespace

void WatchModalDialogs() {
    static bool registered = false;
    if (!registered)
        Watch().Register();
    registered = true;
}

int OpenModalDialogs() {
    return static_cast<int>(Watch().open.size());
}

void CloseThroughDialogs(std::function<void()> close) {
    Watch().closing = true;
    SendMessagesToLog();
    new DialogCloser(std::move(close));
}
