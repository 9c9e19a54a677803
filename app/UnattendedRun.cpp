#include "UnattendedRun.h"

#include "CloseThroughDialogs.h"
#include "ExitCodes.h"
#include "GloveListPanel.h"
#include "Messages.h"
#include "ProfileMatch.h"
#include "ProfileStore.h"
#include "RecordingControl.h"
#include "Session.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>

namespace {
// The --profile profiles, each on the run's gloves of its hand. A problem the check before the
// window could not see (a file changed since) is told, and the gloves keep their calibration.
void ApplyProfiles(Session& session, const RunOptions& options) {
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
        if (const DataGlove* glove = session.GetProject().FindGlove(id))
            run.push_back({id, glove->type});
    std::vector<calib::ProfileChoice> choices;
    if (!calib::MatchProfiles(profiles, run, &choices, &why)) {
        ShowMessage(wxString::FromUTF8(why));
        return;
    }
    for (const calib::ProfileChoice& c : choices)
        calib::ApplyProfile(profiles[c.profile], *session.GetProject().FindGlove(c.gloveId),
                            session.Links().Find(c.gloveId).get());
}
} // namespace

UnattendedRun::UnattendedRun(wxFrame* frame, Session& session, GloveListPanel* list,
                             RecordingControl& recording, const RunOptions& options)
    : m_frame(frame), m_list(list), m_closeTimer(this) {
    Bind(wxEVT_TIMER, &UnattendedRun::OnCloseTimer, this);
    ApplyProfiles(session, options); // before any glove samples
    // As the glove list's Start Sampling does it, for each glove in turn; a glove asked for
    // twice starts once.
    for (int id : options.sample)
        if (session.Start(id) == Session::StartResult::NoGlove)
            ShowMessage(wxString::Format(_("There is no glove with id %d to sample."), id));
    if (!options.sample.empty()) {
        list->RefreshList();
        ShowFirst(options.sample);
    }
    if (!options.record.empty()) {
        // The run goes on as its options say; its exit code tells the script what happened.
        recording.onFailure = [] { exitcode::Raise(exitcode::kRecordingFailed); };
        report::Options quality;
        quality.maxLossPct = options.maxLossPct;
        ReportLink& reports = recording.Reports();
        reports.SetOptions(quality);
        reports.onBelowThreshold = [](const report::WriteResult& r) {
            // Messages of an unattended run go to the standard error and the program log.
            if (r.ok)
                ShowMessage(wxString::Format(
                    _("Recording quality of %s: %s. Report: %s"), wxString::FromUTF8(r.csvPath),
                    wxString::FromUTF8(r.verdictLine), wxString::FromUTF8(r.htmlPath)));
            else
                ShowMessage(wxString::Format(_("The quality report could not be made: %s"),
                                             wxString::FromUTF8(r.error)));
            exitcode::Raise(exitcode::kBelowQuality);
        };
        recording.Start(wxString::FromUTF8(options.record),
                        options.overwrite ? rec::CreateMode::Replace : rec::CreateMode::New);
    }
    if (options.seconds > 0)
        m_closeTimer.StartOnce(static_cast<int>(options.seconds * 1000));
}

// The first glove asked for is the one on the displays, selected in the list as if clicked.
void UnattendedRun::ShowFirst(const std::vector<int>& ids) {
    wxListCtrl* list = m_list->m_list;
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
    wxWeakRef<wxFrame> frame(m_frame);
    CloseThroughDialogs([frame] {
        if (frame)
            frame->Close(true);
    });
}

bool UnattendedRun::Wanted(const RunOptions& options) {
    return !options.sample.empty() || !options.record.empty() || options.seconds != 0;
}
