/*
 * Leads the operator through the poses of a guided calibration and shows what was measured. A
 * timer reads the glove's stream through a cursor and feeds the samples to m_wizard, which keeps
 * the phase; ShowPhase then brings the controls in line with it, also after a button has moved the
 * wizard on. The glove is left unchanged until OnAccept applies the result. Accepting, cancelling,
 * closing and losing the glove all finish in End, which acts once, lets go of the session and
 * destroys the window.
 */
#include "CalibrationDialog.h"

#include "CalibrationActions.h"
#include "CalibrationText.h"
#include "GloveLink.h"
#include "Messages.h"
#include "PoseView.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {
wxString U(const std::string& s) {
    return wxString::FromUTF8(s);
}

// Flat leaves the switch by a break and there is no default, so a compiler can warn of a pose not
// handled here, while the function still returns a figure.
display::FigurePose FigureOf(calib::Pose pose) {
    switch (pose) {
    case calib::Pose::Fist:
        return display::FigurePose::Fist;
    case calib::Pose::ThumbAcross:
        return display::FigurePose::ThumbAcross;
    case calib::Pose::Flat:
        break;
    }
    return display::FigurePose::Flat;
}

// `larger` is in points on top of the parent's default size; 0 keeps that size.
wxStaticText* Bold(wxWindow* parent, int larger = 0) {
    auto* text = new wxStaticText(parent, wxID_ANY, "");
    wxFont font = text->GetFont().Bold();
    if (larger)
        font.SetFractionalPointSize(font.GetFractionalPointSize() + larger);
    text->SetFont(font);
    return text;
}

// Looked up anew at each use and never kept, because the glove can leave the project while the
// dialog is open.
const DataGlove* GloveOf(Session& session, int id) {
    return calibgui::CalibratableGlove(session, id);
}
} // namespace

CalibrationDialog::CalibrationDialog(wxWindow* parent, Session& session, int gloveId,
                                     std::string profileDir)
    : wxDialog(parent, wxID_ANY, _("Calibrate Glove"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_session(session), m_gloveId(gloveId),
      m_hand(GloveOf(session, gloveId) ? GloveOf(session, gloveId)->type : 0), m_wizard(m_hand),
      m_store(std::move(profileDir)), m_timer(this) {
    // The hand was fixed in the initialisers from the glove's type; a glove that is not found
    // counts as 0, the right hand, and gets an empty label here.
    const DataGlove* glove = GloveOf(session, gloveId);
    MakeControls(glove ? glove->label : wxString());
    // Held as a function, so the question can be answered without a window. No is the default
    // button, so pressing Enter does not replace a profile.
    ask = [this](const wxString& question, const wxString& yes, const wxString& no) {
        wxMessageDialog box(this, question, "Message", wxYES_NO | wxNO_DEFAULT | wxCENTRE);
        box.SetYesNoLabels(yes, no);
        return box.ShowModal() == wxID_YES;
    };
    m_session.Subscribe(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    // The close box and the Cancel button take the same path. The handlers do not skip their
    // events, so the dialog's own closing does not run and End alone decides when the window goes.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    m_accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAccept(); });
    // This button and the two after it show the new phase at once instead of waiting for the next
    // poll.
    m_recordNow->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_wizard.RecordNow();
        ShowPhase();
    });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_wizard.Next();
        ShowPhase();
    });
    m_redo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_wizard.Redo();
        ShowPhase();
    });
    // Run once before the timer starts, so the controls are filled before the dialog is first
    // shown.
    Poll();
    m_timer.Start(kPollMs);
}

CalibrationDialog::~CalibrationDialog() {
    m_timer.Stop();
    // Once ended it has let go of the session, which may be gone by the time the window is.
    if (!m_ended)
        m_session.Unsubscribe(this);
}

void CalibrationDialog::MakeControls(const wxString& gloveLabel) {
    m_title = Bold(this);
    m_title->SetLabel(wxString::Format(_("Calibrating \"%s\" (%s hand)"), gloveLabel,
                                       m_hand == 0 ? _("Right") : _("Left")));
    m_learning = new wxStaticText(this, wxID_ANY,
                                  _("Self Calibration is learning on this glove. Accepting ends "
                                    "that learning, so that it does not widen the ranges measured "
                                    "here; press Self Calibration to learn afresh."));
    m_learning->SetForegroundColour(wxColour(170, 90, 0));
    m_learning->Wrap(560);
    // A book without tabs: page 0 takes the poses and page 1 the result. ShowResult turns to the
    // second by its number, so the order of the AddPage calls matters.
    m_pages = new wxSimplebook(this);

    auto* pose = new wxPanel(m_pages);
    m_step = Bold(pose, 2);
    m_instruction = new wxStaticText(pose, wxID_ANY, "");
    m_instruction->SetMinSize(wxSize(-1, 2 * m_instruction->GetCharHeight() + 2));
    m_view = new PoseView(pose);
    // A range of 100 lets ShowPhase set the gauge in percent.
    m_hold = new wxGauge(pose, wxID_ANY, 100);
    m_status = new wxStaticText(pose, wxID_ANY, "");
    // Two lines, whatever it says, so that the buttons under it never jump.
    m_status->SetMinSize(wxSize(-1, 2 * m_status->GetCharHeight() + 2));
    m_recordNow = new wxButton(pose, wxID_ANY, _("Record Anyway"));
    m_redo = new wxButton(pose, wxID_ANY, _("Redo"));
    m_next = new wxButton(pose, wxID_ANY, _("Next >"));
    auto* poseButtons = new wxBoxSizer(wxHORIZONTAL);
    poseButtons->Add(m_recordNow, 0, wxRIGHT, 6);
    poseButtons->AddStretchSpacer();
    poseButtons->Add(m_redo, 0, wxRIGHT, 6);
    poseButtons->Add(m_next);
    auto* poseColumn = new wxBoxSizer(wxVERTICAL);
    poseColumn->Add(m_step, 0, wxBOTTOM, 4);
    poseColumn->Add(m_instruction, 0, wxEXPAND | wxBOTTOM, 6);
    poseColumn->Add(m_view, 1, wxEXPAND | wxBOTTOM, 6);
    poseColumn->Add(new wxStaticText(pose, wxID_ANY, _("Held still for a second:")), 0);
    poseColumn->Add(m_hold, 0, wxEXPAND | wxBOTTOM, 4);
    poseColumn->Add(m_status, 0, wxEXPAND | wxBOTTOM, 6);
    poseColumn->Add(poseButtons, 0, wxEXPAND);
    pose->SetSizer(poseColumn);
    m_pages->AddPage(pose, "pose");

    auto* result = new wxPanel(m_pages);
    m_results = new wxListCtrl(result, wxID_ANY, wxDefaultPosition, wxSize(-1, 150),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    const wxString headings[] = {_("Finger"), _("Flat"),  _("Bent"),   _("Range"),
                                 _("Span"),   _("Noise"), _("Verdict")};
    // Columns 0 and 6, the finger and the verdict, are words and align left; the figures between
    // them align right.
    for (int c = 0; c < 7; ++c)
        m_results->AppendColumn(headings[c],
                                c == 0 || c == 6 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
    m_advice = new wxStaticText(result, wxID_ANY, "");
    m_angles = new wxStaticText(result, wxID_ANY, "");
    m_profileName = new wxTextCtrl(result, wxID_ANY);
    m_profileName->SetHint(_("subject name or code"));
    auto* save = new wxBoxSizer(wxHORIZONTAL);
    save->Add(new wxStaticText(result, wxID_ANY, _("Save as profile (optional):")), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    save->Add(m_profileName, 1);
    auto* resultColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticText* heading = Bold(result);
    heading->SetLabel(_("Each finger between the flat hand and its most bent pose:"));
    resultColumn->Add(heading, 0, wxBOTTOM, 4);
    resultColumn->Add(m_results, 0, wxEXPAND | wxBOTTOM, 6);
    resultColumn->Add(m_advice, 1, wxEXPAND | wxBOTTOM, 6);
    resultColumn->Add(m_angles, 0, wxEXPAND | wxBOTTOM, 6);
    resultColumn->Add(save, 0, wxEXPAND);
    result->SetSizer(resultColumn);
    m_pages->AddPage(result, "result");

    m_accept = new wxButton(this, wxID_OK, _("Accept"));
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_accept, 0, wxRIGHT, 6);
    buttons->Add(m_cancel);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_title, 0, wxALL, 8);
    column->Add(m_learning, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    column->Add(m_pages, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(column);
    SetMinSize(wxSize(560, 470));
    // Fitted while the learning notice is still shown. The first Poll hides it if nothing is
    // learning, and the window then has room for it should learning start later.
    Fit();
    // Escape acts as the Cancel button and so reaches OnCancel.
    SetEscapeId(wxID_CANCEL);
}

// Empty when readings can come, otherwise the reason they do not. A glove that is not sampling is
// told first, as the operator can change that; other causes are named by the link's state.
wxString CalibrationDialog::NoDataReason() const {
    const DataGlove* glove = GloveOf(m_session, m_gloveId);
    if (glove && !glove->sampling.load())
        return _("The glove is not sampling: press Start Sampling to go on.");
    const std::shared_ptr<GloveLink> link = m_session.LinkOf(m_gloveId);
    // A glove without a link is reported as stopped, so there is a state to name.
    const LinkState state = link ? link->State() : LinkState::Stopped;
    if (state == LinkState::Streaming)
        return wxString();
    return wxString::Format(_("No readings from the glove now (%s): the steps wait for them."),
                            wxString::FromUTF8(LinkStateName(state)));
}

void CalibrationDialog::Poll() {
    if (m_ended)
        return;
    const std::shared_ptr<GloveLink> link = m_session.LinkOf(m_gloveId);
    // The link or its stream may not exist yet when the dialog opens, so each poll tries again
    // until there is a cursor. After that the same one is kept, and reading goes on where it left
    // off.
    if (!m_cursor && link && link->Stream())
        m_cursor = std::make_unique<SampleCursor>(link->Stream());
    GloveSample newest;
    bool have = false;
    if (m_cursor) {
        GloveSample batch[256];
        // Reads until nothing is left, so samples do not pile up between polls. With 600 waiting
        // and full batches, the reads give 256, 256 and 88, and then 0 ends the loop.
        for (std::size_t n; (n = m_cursor->Read(batch, std::size(batch))) > 0;) {
            for (std::size_t i = 0; i < n; ++i)
                m_wizard.Add(batch[i]);
            // The wizard gets the whole batch, but the view is given only the newest sample, once
            // per poll.
            newest = batch[n - 1];
            have = true;
        }
    }
    // With no new sample the view keeps the readings it last had.
    if (have) {
        double raw[5];
        bool moving[5];
        const calib::HoldState& hold = m_wizard.Hold();
        const bool judged = hold.stats.count > 0;
        for (int j = 0; j < 5; ++j) {
            raw[j] = newest.fingerRaw[j];
            // A finger is still only when its spread is below its limit; a spread equal to the
            // limit counts as moving. Before the hold has any samples, no finger is marked.
            moving[j] = judged && !(hold.spread[j] < hold.limit[j]);
        }
        m_view->SetReadings(raw, moving);
    }
    const DataGlove* glove = GloveOf(m_session, m_gloveId);
    // Learning can start or end while the dialog is open, so it is asked at each poll; the layout
    // is redone only when the answer changes.
    const bool learning = glove && glove->Snapshot().selfcalib;
    if (learning != m_learning->IsShown()) {
        m_learning->Show(learning);
        Layout();
    }
    ShowPhase();
}

void CalibrationDialog::ShowPhase() {
    const calib::Phase phase = m_wizard.GetPhase();
    // m_shownPhase still holds the phase shown last, so the result page is filled once on entering
    // the phase and not again with each poll.
    if (phase == calib::Phase::Result && m_shownPhase != phase)
        ShowResult();
    if (phase != m_shownPhase || m_wizard.Step() != m_shownStep) {
        // The title, instruction and figure belong to the step. Going from posing to holding or
        // recorded within one step leaves them as they are.
        if (m_wizard.Step() != m_shownStep) {
            m_step->SetLabel(U(calibgui::StepTitle(m_wizard)));
            m_instruction->SetLabel(
                wxGetTranslation(U(calib::PoseInstruction(m_wizard.CurrentPose()))));
            m_instruction->Wrap(540);
            m_view->SetPose(FigureOf(m_wizard.CurrentPose()), m_hand);
        }
        // Once the flat hand is recorded, the bars show where flat was.
        const auto& recorded = m_wizard.Recorded();
        m_view->SetFlatMarks(recorded.empty() ? nullptr : recorded.front().stats.mean);
        m_shownPhase = phase;
        m_shownStep = m_wizard.Step();
        m_redo->Enable(phase == calib::Phase::Recorded);
        m_next->Enable(phase == calib::Phase::Recorded);
        m_accept->Show(phase == calib::Phase::Result);
        // With the focus on Next, the keyboard alone can go on to the following pose. This happens
        // only on a change of phase or step, so later polls do not take the focus back.
        if (phase == calib::Phase::Recorded)
            m_next->SetFocus();
        // The dialog is laid out first because showing or hiding Accept can change the room the
        // page has; the page then shares out its own.
        Layout();
        m_pages->GetCurrentPage()->Layout(); // its texts may have changed their height
    }
    const bool posing = phase == calib::Phase::Pose || phase == calib::Phase::Holding;
    // Offered only during a pose and only while the hold judges the hand still, so a moving hand
    // cannot be recorded this way either.
    m_recordNow->Enable(posing && m_wizard.Hold().still);
    // The fraction becomes a whole percentage, cut off and not rounded: 0.456 gives 45. The clamp
    // keeps it within the gauge's range, and a recorded pose shows a full bar whatever the hold
    // says.
    const int progress = phase == calib::Phase::Recorded
                             ? 100
                             : std::clamp(int(m_wizard.Hold().progress * 100), 0, 100);
    if (m_hold->GetValue() != progress)
        m_hold->SetValue(progress);
    // Missing readings matter only while a pose waits for them, and then their reason takes the
    // place of the wizard's own status.
    const wxString noData = posing ? NoDataReason() : wxString();
    const wxString status = noData.empty() ? U(calibgui::StatusLine(m_wizard)) : noData;
    if (m_status->GetLabel() != status) {
        m_status->SetLabel(status);
        m_status->Wrap(540);
        m_pages->GetCurrentPage()->Layout();
    }
}

void CalibrationDialog::ShowResult() {
    const calib::CalibrationResult& r = m_wizard.Result();
    // Emptied first, so filling the list again does not add a second set of rows.
    m_results->DeleteAllItems();
    for (int j = 0; j < calib::kFingers; ++j) {
        const calibgui::ResultRow row = calibgui::RowOf(r.fingers[j], j, m_hand);
        const long item = m_results->InsertItem(j, wxGetTranslation(U(row.finger)));
        const std::string cells[] = {row.flat,  row.bent,  row.range,
                                     row.share, row.noise, row.verdict};
        // Column 0 is the item's own text, the finger's name, so cell 0 goes to column 1 and cell
        // 5, the verdict, to column 6.
        for (int c = 0; c < 6; ++c)
            m_results->SetItem(item, c + 1, U(cells[c]));
        // Any verdict other than Ok colours the whole row, not just its last cell.
        if (r.fingers[j].verdict != calib::Verdict::Ok)
            m_results->SetItemTextColour(item, wxColour(190, 40, 0));
    }
    for (int c = 0; c < 7; ++c)
        m_results->SetColumnWidth(c, c == 0 || c == 6 ? 100 : 64);
    m_advice->SetLabel(U(calibgui::AdviceText(r)));
    m_advice->Wrap(540);
    m_angles->SetLabel(U(calibgui::AnglesLine(r)));
    m_pages->SetSelection(1);
    // Enter now accepts.
    m_accept->SetDefault();
    Layout();
}

void CalibrationDialog::OnAccept() {
    if (m_ended || m_wizard.GetPhase() != calib::Phase::Result)
        return;
    // Spaces at both ends are dropped, so a name of nothing but spaces counts as empty and saves
    // no profile.
    const std::string name = m_profileName->GetValue().Strip(wxString::both).utf8_string();
    bool replace = false;
    // Everything that can be wrong with the name is settled before the glove is touched. A bad
    // name, a damaged file or the answer Keep It returns to the open dialog, where another name
    // can be given.
    if (!name.empty()) {
        std::string why;
        if (!calib::ValidProfileName(name, &why)) {
            ShowMessage(wxString::Format(_("The profile's name: %s."), U(why)));
            return;
        }
        for (const calib::ProfileStore::Entry& e : m_store.List())
            if (e.name == name && e.damaged) {
                ShowMessage(U("The profile file " + e.path + " is damaged (" + e.problem +
                              ") and is left as it is: choose another name."));
                return;
            } else if (e.name == name) {
                replace = true;
            }
        if (replace &&
            !ask(wxString::Format(_("There is a profile \"%s\" already. Replace it?"), U(name)),
                 _("Replace"), _("Keep It")))
            return;
    }
    // Applied before the profile is saved, because SaveAsProfile takes the calibration from the
    // glove itself; the other way round it would save the old one.
    const calibgui::Applied applied =
        calibgui::AcceptResult(m_session, m_gloveId, m_wizard.Result());
    // The result has no glove to go to, so the dialog ends as not accepted instead of staying
    // open.
    if (!applied.ok) {
        ShowMessage(U(applied.problem));
        End(false, wxString());
        return;
    }
    m_wizard.Accept();
    int kept = 0;
    // Counts the fingers whose range the result does not replace. With two of them the note says 3
    // of 5 ranges replaced, 2 kept.
    for (const calib::FingerResult& f : m_wizard.Result().fingers)
        kept += !f.replacesRange;
    wxString note = kept == 0 ? _("Calibration accepted: every finger's range replaced.")
                              : wxString::Format(_("Calibration accepted: %d of 5 ranges "
                                                   "replaced, %d kept as they were."),
                                                 5 - kept, kept);
    if (applied.learningEnded)
        note += " " + _("Self Calibration's learning ended.");
    if (!name.empty()) {
        // A save that fails does not take the calibration back: the operator is told, and the
        // dialog still ends as accepted.
        const calibgui::Applied saved =
            calibgui::SaveAsProfile(m_session, m_gloveId, name, m_store, replace);
        if (saved.ok)
            note += " " + wxString::Format(_("Saved as profile \"%s\"."), U(name));
        else
            ShowMessage(_("The calibration is accepted, but the profile was not saved: ") +
                        U(saved.problem));
    }
    End(true, note);
}

void CalibrationDialog::OnCancel() {
    if (m_ended)
        return;
    m_wizard.Cancel();
    End(false, wxString());
}

void CalibrationDialog::End(bool accepted, const wxString& note) {
    if (m_ended)
        return;
    // Set before the callback and Destroy, so a timer tick, a close or a notice that still arrives
    // finds the dialog ended and does nothing.
    m_ended = true;
    m_timer.Stop();
    m_session.Unsubscribe(this);
    // Called while the dialog is still whole. The owner drops its pointer here, so it holds none
    // to a window about to go.
    if (onEnded)
        onEnded(accepted, note);
    // A top-level window is deleted later, when the event loop is idle, so returning into the
    // button or close handler that led here is possible.
    Destroy();
}

void CalibrationDialog::GlovesChanged() {
    // The notice comes for any change of the gloves; only the loss of this one ends the
    // calibration.
    if (!GloveOf(m_session, m_gloveId)) {
        // Told in the status bar: no message box in the middle of the session's notice.
        m_wizard.Cancel();
        End(false, _("The glove being calibrated was removed; nothing was changed."));
    }
}
