/*
 * Keeps the list of glove links, live, replayed and retired, and decides when each one leaves it.
 * m_lock guards the list and the displayed id, while the links guard their own data. Erasing a
 * link only drops the list's reference, so whoever still holds the shared_ptr can go on using it.
 * A removed record is first handed to its link's Retire; Keep and DropRetired then let that link
 * go once its thread has ended.
 */
#include "GloveLinks.h"

#include "DataGlove.h"

#include <algorithm>

GloveLinks::GloveLinks(std::shared_ptr<LinkEvents> events, NanoClock clock)
    : m_events(std::move(events)), m_clock(std::move(clock)) {}

std::vector<std::shared_ptr<GloveLink>> GloveLinks::All() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_links;
}

// Works on the copy from All(), so m_lock is not held while Describe takes each link's locks.
std::vector<GloveStream> GloveLinks::Streams() const {
    std::vector<GloveStream> out;
    for (const auto& link : All())
        out.push_back(link->Describe());
    return out;
}

std::shared_ptr<GloveLink> GloveLinks::Find(int gloveId) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::shared_ptr<GloveLink> retired;
    for (const auto& link : m_links) {
        if (link->GloveId() != gloveId)
            continue;
        if (!link->Retired())
            return link;
        // Kept only as a fallback: a link further on may have the same id and not be retired.
        retired = link;
    }
    return retired;
}

std::shared_ptr<GloveLink> GloveLinks::Attach(DataGlove& record) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Matched by the record's address, not its id, so a new record that reuses a retired glove's
    // id gets a link of its own.
    for (const auto& link : m_links)
        if (&link->Record() == &record)
            return link;
    m_links.push_back(std::make_shared<GloveLink>(record, m_events, m_clock));
    m_links.back()->SetOnDisplay(record.id == m_displayedId);
    return m_links.back();
}

std::shared_ptr<GloveLink> GloveLinks::AttachReplay(std::unique_ptr<DataGlove> record,
                                                    const std::string& source) {
    // Made before the lock is taken; if it throws for lack of memory, the list is unchanged.
    auto link = GloveLink::ForReplay(std::move(record), m_events, source, m_clock);
    std::lock_guard<std::mutex> guard(m_lock);
    link->SetOnDisplay(link->GloveId() == m_displayedId);
    m_links.push_back(link);
    return link;
}

void GloveLinks::DropReplays() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_links.erase(
        std::remove_if(m_links.begin(), m_links.end(),
                       [](const std::shared_ptr<GloveLink>& link) { return link->Replay(); }),
        m_links.end());
}

void GloveLinks::Keep(const std::vector<DataGlove*>& records) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [&](const std::shared_ptr<GloveLink>& link) {
                                     // Tested first because a retired record is no longer expected
                                     // in records. A link that is neither retired nor a replay
                                     // goes when its record is not listed, even while its thread
                                     // runs, so Retire has to come before this call.
                                     if (link->Retired())
                                         return !link->Running();
                                     if (link->Replay())
                                         return false;
                                     return std::find(records.begin(), records.end(),
                                                      &link->Record()) == records.end();
                                 }),
                  m_links.end());
}

bool GloveLinks::DropRetired() {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto before = m_links.size();
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [](const std::shared_ptr<GloveLink>& link) {
                                     return link->Retired() && !link->Running();
                                 }),
                  m_links.end());
    return m_links.size() != before;
}

void GloveLinks::ShowOnDisplay(int gloveId) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Remembered so that links attached later start with the right setting.
    m_displayedId = gloveId;
    for (const auto& link : m_links)
        link->SetOnDisplay(!link->Retired() && link->GloveId() == gloveId);
}
