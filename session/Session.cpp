/*
 * Ties glove records, their links and the sampling threads together behind operations for the GUI
 * thread. Starting a glove attaches a link to its record, sets the record's flag and enters the
 * new thread in the table; stopping only asks, and the ended thread is joined by a later start,
 * the close sequence or the destructor. State changes and messages from links are queued through
 * m_gui, and listeners hear of changes through Notify. StopAllAndJoin has to come before
 * RemoveAllGloves, because a live thread still uses its record.
 */
#include "Session.h"

#include "Messages.h"
#include "SamplingThread.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
const int kThreadPollMs = 20;
} // namespace

Session::Session() : Session(Options()) {}

Session::Session(Options options)
    : m_options(std::move(options)), m_replay(m_project, m_links),
      m_table(m_options.threadTable ? m_options.threadTable : m_ownTable) {
    // Called on sampling and replay threads: they only queue work for the GUI thread.
    LinkEvents& events = m_links.Events();
    events.onDisplayValues = m_options.onDisplayValues;
    events.onStateChange = [this] { m_gui.CallAfter([this] { TakeLinkStates(); }); };
    events.onMessage = [this](const char* text, const std::string& detail) {
        // `text` is captured as a bare pointer, so it has to stay valid until the GUI thread runs
        // the call; `detail` is copied.
        m_gui.CallAfter([text, detail] { ShowMessage(OperatorMessage(text, detail)); });
    };
}

Session::~Session() {
    if (ThreadCount() > 0) {
        // The flags go first, because the join waits until each thread ends by itself. The records
        // and links are still alive here: members are destroyed only after this body.
        m_project.StopAllSampling();
        JoinAndDeleteAll(m_table, ThreadCount());
    }
}

// Counts up to the first null, so the table must have no gaps; with no null at all the count stops
// at kSamplingThreadSlots.
int Session::ThreadCount() const {
    int n = 0;
    while (n < kSamplingThreadSlots && m_table[n])
        ++n;
    return n;
}

std::vector<SessionGlove> Session::Gloves() const {
    std::vector<SessionGlove> out;
    for (size_t i = 0; i < m_project.m_gloves.GetCount(); ++i) {
        DataGlove* record = &m_project.m_gloves.Item(i);
        std::shared_ptr<GloveLink> link = m_links.Find(record->id);
        // Matching ids are not enough: the link is listed only when it is bound to this very
        // record, otherwise the row gets a null link.
        out.push_back({record, link && &link->Record() == record ? link : nullptr,
                       SessionGlove::Kind::Project});
    }
    // One snapshot serves both passes, which put replay gloves before stopping ones whatever order
    // the links have.
    const auto links = m_links.All();
    for (const auto& link : links)
        if (link->Replay())
            out.push_back({&link->Record(), link, SessionGlove::Kind::Replay});
    for (const auto& link : links)
        if (link->Retired())
            out.push_back({&link->Record(), link, SessionGlove::Kind::Stopping});
    return out;
}

std::vector<SessionGlove> Session::GlovesToShow() const {
    std::vector<SessionGlove> out = Gloves();
    out.erase(std::remove_if(
                  out.begin(), out.end(),
                  [](const SessionGlove& g) { return g.kind == SessionGlove::Kind::Stopping; }),
              out.end());
    return out;
}

// A project record wins over a replay glove with the same id. A removed glove that is still
// stopping has no record here, so it cannot be selected.
DataGlove* Session::RecordOf(int gloveId) const {
    if (DataGlove* glove = m_project.FindGlove(gloveId))
        return glove;
    const std::shared_ptr<GloveLink> link = m_links.Find(gloveId);
    return link && link->Replay() ? &link->Record() : nullptr;
}

std::shared_ptr<GloveLink> Session::LinkOf(int gloveId) const {
    const DataGlove* record = RecordOf(gloveId);
    std::shared_ptr<GloveLink> link = record ? m_links.Find(gloveId) : nullptr;
    return link && &link->Record() == record ? link : nullptr;
}

// Goes by the id alone, without LinkOf's check that link and record belong together.
bool Session::Running(int gloveId) const {
    const std::shared_ptr<GloveLink> link = m_links.Find(gloveId);
    return link && link->Running();
}

// True is no promise: Start can still end in TableFull or NoThread, which show only when it tries.
bool Session::CanStart(int gloveId) const {
    if (m_closing || !m_project.FindGlove(gloveId))
        return false;
    const std::shared_ptr<GloveLink> link = LinkOf(gloveId);
    return !(link && link->Running());
}

Session::StartResult Session::Start(int gloveId) {
    DataGlove* glove = m_project.FindGlove(gloveId);
    if (!glove)
        return StartResult::NoGlove;
    if (m_closing)
        return StartResult::Closing;
    const std::shared_ptr<GloveLink> link = m_links.Attach(*glove);
    // A run that has not let go yet is not doubled, nor revived by setting its flag again.
    if (link->Running())
        return StartResult::Busy;
    // Set before the thread is made, since a thread whose glove has the flag cleared ends.
    glove->sampling = true;
    const StartResult result = RunThread(*link);
    // The glove's buttons follow its flag at once, whatever became of the thread.
    Notify(&SessionListener::LinkStatesChanged);
    return result;
}

Session::StartResult Session::RunThread(GloveLink& link) {
    // Entries of threads that have ended are reused, so sampling can be started any number of
    // times; only a full table of live threads refuses. A failure leaves the flag set.
    const int inUse = ReclaimEndedThreads(m_table, ThreadCount());
    if (inUse >= kSamplingThreadSlots) {
        wxLogError(_("Can't create sampling thread!"));
        return StartResult::TableFull;
    }
    SamplingThread* thread = link.Start(m_options.timeouts);
    if (!thread) {
        if (!link.Stream()) // no memory for its samples: say so, not that a thread failed
            ShowMessage(wxString::Format(_("Not enough memory to sample %s: close other "
                                           "programs, or sample fewer gloves."),
                                         link.Record().label));
        else
            wxLogError(_("Can't create sampling thread!"));
        return StartResult::NoThread;
    }
    m_table[inUse] = thread;
    return StartResult::Started;
}

// Looks only among the project's gloves, so the id of a replay glove does nothing. The flag is
// cleared even when the glove has no link.
void Session::Stop(int gloveId) {
    DataGlove* glove = m_project.FindGlove(gloveId);
    if (!glove)
        return;
    if (const std::shared_ptr<GloveLink> link = LinkOf(gloveId))
        link->Stop();
    glove->sampling = false;
    Notify(&SessionListener::LinkStatesChanged);
}

// Detach hands the record over without deleting it, so its address stays good for a thread still
// using it. The selection is cleared first, so that it is not left pointing at a record the caller
// may free. Null when no record has the id.
std::unique_ptr<DataGlove> Session::TakeOut(int gloveId) {
    for (size_t i = 0; i < m_project.m_gloves.GetCount(); ++i) {
        DataGlove* g = &m_project.m_gloves.Item(i);
        if (g->id != gloveId)
            continue;
        if (m_project.m_selectedGlove.load() == g)
            m_project.m_selectedGlove = nullptr;
        return std::unique_ptr<DataGlove>(m_project.m_gloves.Detach(i));
    }
    return nullptr;
}

void Session::KeepLinks() {
    std::vector<DataGlove*> records;
    for (size_t i = 0; i < m_project.m_gloves.GetCount(); ++i)
        records.push_back(&m_project.m_gloves.Item(i));
    m_links.Keep(records);
}

Session::RemoveResult Session::Remove(int gloveId) {
    const DataGlove* glove = m_project.FindGlove(gloveId);
    if (!glove)
        return RemoveResult::NoGlove;
    // The link and the selection are read before TakeOut: LinkOf needs the record in the project,
    // and TakeOut clears the selection.
    const std::shared_ptr<GloveLink> link = LinkOf(gloveId);
    const bool wasSelected = glove == m_project.m_selectedGlove.load();
    std::unique_ptr<DataGlove> record = TakeOut(gloveId);
    record->sampling = false;
    // A thread still using the record makes the link its owner, which leaves `record` null and the
    // reset below without effect. Otherwise the reset deletes the record, but only after KeepLinks
    // has passed on the list without it.
    if (link && link->Running())
        link->Retire(std::move(record));
    KeepLinks();
    record.reset();
    if (wasSelected) {
        m_links.ShowOnDisplay(-1);
        Notify(&SessionListener::SelectionChanged);
    }
    Notify(&SessionListener::GlovesChanged);
    return RemoveResult::Removed;
}

bool Session::Select(int gloveId) {
    DataGlove* glove = RecordOf(gloveId);
    if (!glove)
        return false;
    m_project.m_selectedGlove = glove;
    m_links.ShowOnDisplay(gloveId);
    Notify(&SessionListener::SelectionChanged);
    return true;
}

void Session::ClearSelection() {
    m_project.m_selectedGlove = nullptr;
    m_links.ShowOnDisplay(-1);
    Notify(&SessionListener::SelectionChanged);
}

int Session::SelectedId() const {
    const DataGlove* glove = m_project.m_selectedGlove.load();
    // -1 stands for no selection, as it does for ShowOnDisplay.
    return glove ? glove->id : -1;
}

void Session::SyncLinks() {
    KeepLinks();
    for (size_t i = 0; i < m_project.m_gloves.GetCount(); ++i)
        m_links.Attach(m_project.m_gloves.Item(i));
    Notify(&SessionListener::GlovesChanged);
}

void Session::FollowReplay(const rec::ReplayPlayer* player) {
    // Read before Follow, which may clear the selection. Afterwards the old pointer is only tested
    // for null and not followed, as its record may be gone.
    const DataGlove* selected = m_project.m_selectedGlove.load();
    const bool listChanged = m_replay.Follow(player);
    const bool playing = player && player->Playing();
    if (selected && !m_project.m_selectedGlove.load())
        Notify(&SessionListener::SelectionChanged); // a replayed glove was shown
    if (listChanged)
        Notify(&SessionListener::GlovesChanged);
    // A pause turns `playing` from true to false and gives one notice; further calls while paused,
    // with the same list, give none.
    if (listChanged || playing != m_replayPlaying) {
        m_replayPlaying = playing;
        Notify(&SessionListener::ReplayChanged);
    }
}

// Closing is marked first, so that nothing run by `whileWaiting` can start another thread. The
// wait has no time limit: it lasts until each thread clears m_running. While the GUI thread sleeps
// it handles no events, so notices queued by the threads are delivered later.
void Session::StopAllAndJoin(int graceMs, const std::function<void()>& whileWaiting) {
    m_closing = true;
    m_project.StopAllSampling();
    if (whileWaiting)
        whileWaiting();
    if (graceMs > 0)
        wxMilliSleep(graceMs);
    const int inUse = ThreadCount();
    WaitWhileRunning(m_table, inUse, kThreadPollMs);
    JoinAndDeleteAll(m_table, inUse);
}

// The selection goes first because it points at a record about to be removed. Listeners are not
// told.
void Session::RemoveAllGloves() {
    m_project.m_selectedGlove = nullptr;
    m_project.RemoveAllGloves();
    KeepLinks();
}

void Session::TakeLinkStates() {
    // Taken first so that a change during the calls below queues the next notice.
    m_links.Events().TakeStateNotice();
    // A removed glove whose thread has let go goes with the state change that says so.
    m_links.DropRetired();
    Notify(&SessionListener::LinkStatesChanged);
}

// Subscribing twice has no effect, so a listener gets one call per notice.
void Session::Subscribe(SessionListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Session::Unsubscribe(SessionListener* listener) {
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    // Erasing during a notification would shift the list: if entry 1 of 3 left in its own call,
    // entry 2 would move to 1 and the loop would skip it. A nulled entry is passed over.
    if (m_notifying > 0)
        *it = nullptr; // removed once the notification is over
    else
        m_listeners.erase(it);
}

// Calls may nest when a listener starts another operation. Only the outermost one removes the
// nulled entries, since doing so in an inner one would shift the indexes of the loop outside. The
// size is read again on each pass, so a listener added meanwhile is called in the same round.
void Session::Notify(void (SessionListener::*call)()) {
    ++m_notifying;
    // By index: a listener may subscribe another meanwhile.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        if (SessionListener* listener = m_listeners[i])
            (listener->*call)();
    if (--m_notifying == 0)
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr),
                          m_listeners.end());
}
