/*
 * Lets the operator view and change where OSC samples go and who may send commands, with live
 * counters beneath. The constructor builds the controls, fills them from the hub's current
 * settings and starts a timer that rereads the counters. Edits live in the controls alone until
 * Apply gathers them into one settings value, hands it to the hub, saves it when there is a path,
 * and shows what went wrong. Closing without Apply drops them.
 */
#include "StreamingDialog.h"

#include "OscHub.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const int kCounterRefreshMs = 500;

// The settings and counter texts hold UTF-8, so the conversion is named here instead of being left
// to the locale. Bytes that are not valid UTF-8 give an empty string.
wxString Utf8(const std::string& s) {
    return wxString::FromUTF8(s);
}

// Adds two cells, label then control, so the grid must have exactly two columns for the pairs to
// line up.
void Row(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}
} // namespace

// 1200 bundles with none lost give "1200 samples"; with 5 lost, " (5 skipped: the sender fell
// behind)" follows.
std::string SentText(uint64_t bundles, uint64_t lost) {
    std::string text = std::to_string(bundles) + " samples";
    if (lost > 0)
        text += " (" + std::to_string(lost) + " skipped: the sender fell behind)";
    return text;
}

// The host is added only when there is a rejection and a host is known; otherwise the number
// stands alone.
std::string RejectedText(uint64_t rejected, const std::string& lastHost) {
    std::string text = std::to_string(rejected);
    if (rejected > 0 && !lastHost.empty())
        text += " (last from " + lastHost + ")";
    return text;
}

// The hub is kept by reference and must outlive the dialog. The timer names the dialog as its
// owner, which is why its ticks reach the wxEVT_TIMER handler bound below.
StreamingDialog::StreamingDialog(wxWindow* parent, OscHub& hub, std::string settingsPath)
    : wxDialog(parent, wxID_ANY, _("Streaming")), m_hub(hub),
      m_settingsPath(std::move(settingsPath)), m_timer(this) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* out = new wxFlexGridSizer(2, 4, 8);
    out->AddGrowableCol(1);
    m_streamOn = new wxCheckBox(this, wxID_ANY, _("Stream every sampling glove over OSC"));
    m_host = new wxTextCtrl(this, wxID_ANY);
    // The range keeps out port 0 and anything above 65535. The initial 9000 is soon replaced, as
    // ToControls sets the hub's port before the constructor ends.
    m_port = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                            1, 65535, 9000);
    m_rate = new wxChoice(this, wxID_ANY);
    // These entries must keep the order and number of kStreamRates: FromControls uses the selected
    // position as an index into that array, and ToControls selects by the same index.
    m_rate->Append(_("Every packet"));
    m_rate->Append(_("At most 120 per second"));
    m_rate->Append(_("At most 60 per second"));
    m_rate->Append(_("At most 30 per second"));
    m_prefix = new wxTextCtrl(this, wxID_ANY);
    Row(out, this, _("Destination host"), m_host);
    Row(out, this, _("Destination port"), m_port);
    Row(out, this, _("Rate per glove"), m_rate);
    Row(out, this, _("Address prefix"), m_prefix);

    auto* in = new wxFlexGridSizer(2, 4, 8);
    in->AddGrowableCol(1);
    m_controlOn = new wxCheckBox(this, wxID_ANY, _("Accept remote control"));
    m_controlAddress = new wxTextCtrl(this, wxID_ANY);
    m_controlPort = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 65535, 9001);
    m_controlAllowed = new wxTextCtrl(this, wxID_ANY);
    m_controlAllowed->SetHint(_("empty: this computer only"));
    Row(in, this, _("Listen on address"), m_controlAddress);
    Row(in, this, _("Listen on port"), m_controlPort);
    Row(in, this, _("Accept commands from"), m_controlAllowed);
    // Said where the operator decides, since nothing else stops a stranger on the network.
    auto* warning = new wxStaticText(
        this, wxID_ANY,
        _("OSC has no authentication: any program on this computer, and on the computers "
          "listed above (numeric addresses, separated by commas), can start and stop "
          "recordings and sampling. Commands from anywhere else are ignored and counted."));
    // Wrapping must come before the sizer is fitted, or the one long line would set the dialog's
    // width. FromDIP scales the 420 to the display's resolution.
    warning->Wrap(FromDIP(420));

    auto* counters = new wxFlexGridSizer(2, 4, 8);
    m_sent = new wxStaticText(this, wxID_ANY, "");
    m_errors = new wxStaticText(this, wxID_ANY, "");
    m_ignored = new wxStaticText(this, wxID_ANY, "");
    m_rejected = new wxStaticText(this, wxID_ANY, "");
    Row(counters, this, _("Sent"), m_sent);
    Row(counters, this, _("Send errors"), m_errors);
    Row(counters, this, _("Ignored control messages"), m_ignored);
    Row(counters, this, _("Rejected senders"), m_rejected);
    m_problems = new wxStaticText(this, wxID_ANY, "");
    m_problems->SetForegroundColour(*wxRED);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* apply = new wxButton(this, wxID_APPLY);
    buttons->Add(apply, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CLOSE));

    top->Add(m_streamOn, 0, wxALL, 8);
    top->Add(out, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(m_controlOn, 0, wxALL, 8);
    top->Add(in, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(warning, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(counters, 0, wxEXPAND | wxALL, 8);
    top->Add(m_problems, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);

    // Needs every control to exist already, as do ShowCounters and the timer started last, since
    // they use the pointers unchecked.
    ToControls(m_hub.Current());
    ShowCounters();
    // Bound on the button itself and not skipped, so the click ends here and does not travel on to
    // the dialog's own button handling.
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyControls(); });
    // The Close button's pointer is not kept; its click travels up to the dialog and is picked out
    // by id. EndModal requires that the dialog was opened with ShowModal.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowCounters(); });
    m_timer.Start(kCounterRefreshMs);
}

// Text fields lose blanks at both ends, so a pasted " host " becomes "host", and are turned into
// UTF-8. Nothing is validated here; problems come back from the hub's Apply.
OscSettings StreamingDialog::FromControls() const {
    OscSettings s;
    s.streaming = m_streamOn->GetValue();
    s.stream.host = std::string(m_host->GetValue().Strip(wxString::both).utf8_str());
    s.stream.port = m_port->GetValue();
    // With nothing selected GetSelection gives -1, which must not index the array; the first rate
    // is taken instead.
    const int rate = m_rate->GetSelection();
    s.stream.maxRate = kStreamRates[rate < 0 ? 0 : rate];
    s.stream.prefix = std::string(m_prefix->GetValue().Strip(wxString::both).utf8_str());
    s.control = m_controlOn->GetValue();
    s.controlAddress = std::string(m_controlAddress->GetValue().Strip(wxString::both).utf8_str());
    s.controlPort = m_controlPort->GetValue();
    s.controlAllowed = std::string(m_controlAllowed->GetValue().Strip(wxString::both).utf8_str());
    return s;
}

// ChangeValue is used for the text fields because, unlike SetValue, it sends no text-changed
// event.
void StreamingDialog::ToControls(const OscSettings& s) {
    m_streamOn->SetValue(s.streaming);
    m_host->ChangeValue(Utf8(s.stream.host));
    m_port->SetValue(s.stream.port);
    // A rate that is not in kStreamRates leaves the first entry selected, and a later Apply then
    // stores that entry's rate.
    int rate = 0;
    for (int i = 0; i < static_cast<int>(std::size(kStreamRates)); ++i)
        if (kStreamRates[i] == s.stream.maxRate)
            rate = i;
    m_rate->SetSelection(rate);
    m_prefix->ChangeValue(Utf8(s.stream.prefix));
    m_controlOn->SetValue(s.control);
    m_controlAddress->ChangeValue(Utf8(s.controlAddress));
    m_controlPort->SetValue(s.controlPort);
    m_controlAllowed->ChangeValue(Utf8(s.controlAllowed));
}

// The hub and the file get the same snapshot. Saving does not depend on the hub's answer: settings
// it reports problems with are still written.
void StreamingDialog::ApplyControls() {
    const OscSettings settings = FromControls();
    std::string problems = m_hub.Apply(settings);
    if (!m_settingsPath.empty() && !SaveOscSettings(m_settingsPath, settings))
        problems += (problems.empty() ? "" : "\n") + std::string("The settings were not saved.");
    // Set even when empty, so a successful Apply clears the problems of the one before.
    m_problems->SetLabel(Utf8(problems));
    // The problems text may have gained or lost lines, so the dialog is laid out and resized
    // around it.
    Layout();
    Fit();
    ShowCounters();
}

// The streamer is asked for on each call, since an Apply in between may have changed it. A null
// one shows "off" and "-"; the control counters are shown either way.
void StreamingDialog::ShowCounters() {
    const OscStreamer* streamer = m_hub.Streamer();
    m_sent->SetLabel(streamer ? Utf8(SentText(streamer->BundlesSent(), streamer->SamplesLost()))
                              : _("off"));
    // The cast makes the argument match %llu on platforms where uint64_t is unsigned long.
    m_errors->SetLabel(
        streamer ? wxString::Format("%llu", static_cast<unsigned long long>(streamer->SendErrors()))
                 : wxString("-"));
    m_ignored->SetLabel(
        wxString::Format("%llu", static_cast<unsigned long long>(m_hub.Control().Ignored())));
    m_rejected->SetLabel(
        Utf8(RejectedText(m_hub.Control().Rejected(), m_hub.Control().LastRejected())));
}
