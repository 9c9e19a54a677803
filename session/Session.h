// The gloves of one run of the program and the operations on them: the project (its records and
// the selected glove), one link per record, the table of sampling threads and a replay's gloves.
// The glove list's buttons, the remote control, the unattended run and the frame all act through
// it, and views follow it through SessionListener instead of asking on timers of their own.
//
// No windows (wxBase at most). Operations run on the GUI thread; Streams() and the links it
// lists may be read from any thread. Sampling threads tell the session through the links'
// events, which it turns into GUI-thread calls of its listeners.
#pragma once

#include "GloveLinks.h"
#include "GloveStream.h"
#include "Project.h"
#include "ReplayGloves.h"
#include "SamplingThreads.h"
#include "SerialPort.h"
#include "SessionListener.h"

#include <wx/event.h>

#include <functional>
#include <memory>
#include <vector>

// One row of the gloves of this run, in the order the glove list shows them.
struct SessionGlove {
    enum class Kind {
        Project,  // a record of the project
        Replay,   // a glove of the replay that plays now; never saved
        Stopping, // removed from the project; its thread has not let go yet
    };
    DataGlove* record = nullptr;
    std::shared_ptr<GloveLink> link; // null for a project glove that has never had one
    Kind kind = Kind::Project;
};

class Session {
public:
    struct Options {
        // The thread table to fill; the program's g_samplingThreads for the main window, a
        // table of the session's own when null.
        SamplingThread** threadTable = nullptr;
        // On a sampling or replay thread: the glove on the displays decoded a sample. It may
        // only hand work to the GUI thread. Set here, before any link starts.
        std::function<void()> onDisplayValues;
        SerialTimeouts timeouts;
    };

    enum class StartResult {
        Started,
        NoGlove,   // no project glove has that id
        Busy,      // it samples, or its previous run has not let go yet
        Closing,   // the close sequence runs
        TableFull, // every entry of the thread table holds a live thread
        NoThread,  // no thread could be made
    };
    enum class RemoveResult { Removed, NoGlove };

    Session();
    explicit Session(Options options);
    // Stops every glove and joins its thread, without a grace period: the records outlive them.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Project& GetProject() { return m_project; }
    const Project& GetProject() const { return m_project; }
    GloveLinks& Links() { return m_links; }
    const GloveLinks& Links() const { return m_links; }
    ReplayGloves& Replay() { return m_replay; }
    const ReplayGloves& Replay() const { return m_replay; }

    // Any thread: every glove's stream (project, replay and stopping ones), the one listing
    // the consumers filter.
    std::vector<GloveStream> Streams() const { return m_links.Streams(); }

    // GUI thread from here on.

    // Project gloves, then the replay's, then removed ones still stopping.
    std::vector<SessionGlove> Gloves() const;
    // The gloves a view may show: the project's, then the replay's; removed ones still stopping
    // are left out.
    std::vector<SessionGlove> GlovesToShow() const;
    // The link of a project or replay glove; null when it has none.
    std::shared_ptr<GloveLink> LinkOf(int gloveId) const;
    // True while a sampling thread still uses glove `gloveId`'s record.
    bool Running(int gloveId) const;
    // Entries of the thread table in use: filled from the first, so the table says it itself.
    int ThreadCount() const;

    // Whether Start would run a thread for the glove now (a replayed glove never samples).
    bool CanStart(int gloveId) const;
    // Marks the glove as sampling and runs a sampling thread for it. A failure to make the
    // thread is logged as "Can't create sampling thread!".
    StartResult Start(int gloveId);
    // Clears the glove's sampling flag; its thread ends after its current packet attempt. Never
    // waits.
    void Stop(int gloveId);
    // Takes the glove out of the project. A record that a thread still uses stays with its
    // link, listed as stopping, until the thread has let go; the GUI thread never waits for it.
    RemoveResult Remove(int gloveId);
    // Makes a project or replay glove the selected one, shown on the displays; false (and
    // nothing changes) when there is none with that id.
    bool Select(int gloveId);
    // No glove selected.
    void ClearSelection();
    int SelectedId() const;
    // Makes the links match the project's records after gloves were added or loaded.
    void SyncLinks();
    // The replay started, moved on or ended: its gloves' links follow `player` (null: ended).
    void FollowReplay(const rec::ReplayPlayer* player);

    // The close sequence: clears every glove's sampling flag, calls `whileWaiting` (say, to
    // show a notice), sleeps `graceMs`, then waits for every thread to let go and joins it.
    // Refuses new starts from then on.
    void StopAllAndJoin(int graceMs, const std::function<void()>& whileWaiting = {});
    // After the close sequence: no selection, no gloves, no links.
    void RemoveAllGloves();

    // The listener is told of changes until it unsubscribes; it must unsubscribe before it goes.
    void Subscribe(SessionListener* listener);
    void Unsubscribe(SessionListener* listener);

private:
    StartResult RunThread(GloveLink& link);
    void TakeLinkStates();
    void Notify(void (SessionListener::*call)());
    std::unique_ptr<DataGlove> TakeOut(int gloveId);
    void KeepLinks();
    DataGlove* RecordOf(int gloveId) const;

    Options m_options;
    Project m_project; // never moves: records, threads and panels hold pointers into it
    GloveLinks m_links;
    ReplayGloves m_replay;
    SamplingThread* m_ownTable[kSamplingThreadSlots] = {};
    SamplingThread** m_table; // GUI thread only
    bool m_closing = false;
    bool m_replayPlaying = false;
    std::vector<SessionListener*> m_listeners; // null: unsubscribed during a notification
    int m_notifying = 0;
    // Takes the links' notices to the GUI thread; its queued calls go with it.
    wxEvtHandler m_gui;
};
