// The links of every glove of the project, owned by the frame. Consumers on any thread
// enumerate it to find the gloves that sample and attach a SampleCursor to their streams.
#pragma once

#include "GloveLink.h"

#include <memory>
#include <mutex>
#include <vector>

class GloveLinks {
public:
    explicit GloveLinks(std::shared_ptr<LinkEvents> events = std::make_shared<LinkEvents>(),
                        NanoClock clock = SteadyNowNs);

    // Any thread.
    std::vector<std::shared_ptr<GloveLink>> All() const;
    // Every link's stream, in link order: the one listing the consumers filter.
    std::vector<GloveStream> Streams() const;
    // The link of glove `gloveId` that still belongs to a project record (a retired one only
    // when there is no other); nullptr when none.
    std::shared_ptr<GloveLink> Find(int gloveId) const;

    // GUI thread: the link of `record`, made with the record's first use.
    std::shared_ptr<GloveLink> Attach(DataGlove& record);
    // GUI thread: a link for a replayed glove's record (see GloveLink::ForReplay).
    std::shared_ptr<GloveLink> AttachReplay(std::unique_ptr<DataGlove> record,
                                            const std::string& source);
    // GUI thread: drops every replay link.
    void DropReplays();
    // GUI thread: keeps only the links of `records`, the replay links and the retired ones
    // still running.
    void Keep(const std::vector<DataGlove*>& records);
    // GUI thread: drops retired links whose thread has let go; true when any went.
    bool DropRetired();
    // GUI thread: only glove `gloveId` asks for display refreshes (none for -1).
    void ShowOnDisplay(int gloveId);

    LinkEvents& Events() const { return *m_events; }

private:
    std::shared_ptr<LinkEvents> m_events;
    NanoClock m_clock;
    // Guards m_links: changed on the GUI thread, read from any.
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<GloveLink>> m_links;
    int m_displayedId = -1; // guarded by m_lock
};
