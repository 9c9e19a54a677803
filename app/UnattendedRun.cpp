#include "UnattendedRun.h"

#include "CloseThroughDialogs.h"
#include "ExitCodes.h"
#include "GloveListPanel.h"
#include "Messages.h"
#include "MyFrame.h"
#include "ProfileMatch.h"
#include "ProfileStore.h"
#include "RecordingControl.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>

namespace {
// The --profile profiles, each on the run's gloves of its hand. A problem the check before the
// window could not see (a file changed since) is told, and the gloves keep their calibration.
void ApplyProfiles(MyFrame* frame, const RunOptions& options) {
    if (options.profiles.empty())
        return;
    const calib::ProfileStore store(calib::ProfileStore::DefaultDir());
    std::vector<calib::Profile> profiles;
    std::string why;
    for (const std::string& name : options.profiles) {
        calib::Profile p;
        if (!store.Load(name, &p, &why)) {
            ShowMessage(wxString::FromUTF8(why));
            return;
        }
        profiles.push_back(p);
    }
    std::vector<calib::RunGlove> run;
    for (int id : options.sample)
        if (const DataGlove* glove = frame->m_project.FindGlove(id))
            run.push_back({id, glove->type});
    std::vector<calib::ProfileChoice> choices;
    if (!calib::MatchProfiles(profiles, run, &choices, &why)) {
        ShowMessage(wxString::FromUTF8(why));
        return;
    }
    for (const calib::ProfileChoice& c : choices)
        calib::ApplyProfile(profiles[c.profile], *frame->m_project.FindGlove(c.gloveId),
                            frame->m_links.Find(c.gloveId).get());
}
} // namespace

UnattendedRun::UnattendedRun(MyFrame* frame, const RunOptions& options)
    : m_frame(frame), m_closeTimer(this) {
    Bind(wxEVT_TIMER, &UnattendedRun::OnCloseTimer, this);
    ApplyProfiles(frame, options); // before any glove samples

    for (int id : options.sample) {
        DataGlove* glove = frame->m_project.FindGlove(id);
        if (!glove) {
            ShowMessage(wxString::Format(_("There is no glove with id %d to sample."), id));
            continue;
        }
        if (glove->sampling)
            continue;
        // As the glove list's Start Sampling does it, for each glove in turn.
        frame->m_project.m_selectedGlove = glove;
        glove->sampling = true;
        frame->StartSampling();
    }
    if (!options.sample.empty()) {
        frame->m_gloveListPanel->RefreshList();
        ShowFirst(options.sample);
    }
    if (!options.record.empty()) {
        // The run goes on as its options say; its exit code tells the script what happened.
        frame->m_recording->onFailure = [] { exitcode::Raise(exitcode::kRecordingFailed); };
        frame->m_recording->Start(wxString::FromUTF8(options.record), options.overwrite
                                                                          ? rec::CreateMode::Replace
                                                                          : rec::CreateMode::New);
    }
    if (options.seconds > 0)
        m_closeTimer.StartOnce(static_cast<int>(options.seconds * 1000));
}

// The first glove asked for is the one on the displays, selected in the list as if clicked.
void UnattendedRun::ShowFirst(const std::vector<int>& ids) {
    wxListCtrl* list = m_frame->m_gloveListPanel->m_list;
    for (int id : ids)
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (static_cast<int>(list->GetItemData(row)) == id) {
                list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                list->EnsureVisible(row);
                return;
            }
}

void UnattendedRun::OnCloseTimer(wxTimerEvent& WXUNUSED(event)) {
    // Nobody may be there to answer a dialog someone left open: it is cancelled first.
    wxWeakRef<MyFrame> frame(m_frame);
    CloseThroughDialogs([frame] {
        if (frame)
            frame->Close(true);
    });
}

void StartUnattendedRun(MyFrame* frame, const RunOptions& options) {
    if (options.sample.empty() && options.record.empty() && options.seconds == 0)
        return;
    frame->m_unattended = std::make_unique<UnattendedRun>(frame, options);
}
