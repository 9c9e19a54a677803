/*
 * Holds the gloves in memory and carries them to and from the project file. Open takes the lock,
 * which decides between editing and viewing, and then calls Load. Load turns the file's records
 * into gloves and notes in m_unreadable, m_uncopied and m_copyPending what a later save would
 * destroy. Save asks MayReplace, which checks those notes, before the bytes from FileBytes replace
 * the file. The list owns its gloves, so Load and the remove methods reset m_selectedGlove before
 * the glove it points to is destroyed.
 */
#include "Project.h"

#include "Messages.h"
#include "ProjectFile.h"
#include "WindowsDir.h"

#include <wx/arrimpl.cpp>
#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>

// Generates the array's code for copying and deleting elements. It needs wx/arrimpl.cpp and the
// full definition of DataGlove above it.
WX_DEFINE_OBJARRAY(DataGloves);

std::string LabelToBytes(const wxString& label) {
    std::string out;
    out.reserve(label.length());
    for (wxString::const_iterator it = label.begin(); it != label.end(); ++it) {
        const wxUniChar c = *it;
        // Values 0 to 255 are stored as the byte of the same value, so U+00E9 becomes 0xE9, while
        // U+20AC does not fit and becomes '?'.
        out.push_back(c.GetValue() < 256 ? static_cast<char>(c.GetValue()) : '?');
    }
    return out;
}

wxString UnstorableCharacters(const wxString& label) {
    wxString out;
    for (wxString::const_iterator it = label.begin(); it != label.end(); ++it)
        if ((*it).GetValue() >= 256 && out.Find(*it) == wxNOT_FOUND)
            out.Append(*it);
    return out;
}

wxString LabelFromBytes(const std::string& bytes) {
    wxString out;
    // The loop variable must be unsigned: as a signed char, byte 0xE9 would be negative instead of
    // 233.
    for (unsigned char b : bytes)
        out.Append(wxUniChar(static_cast<unsigned>(b)));
    return out;
}

Project::Project() = default;

Project::~Project() {
    m_gloves.Clear();
}

void Project::AddGlove(wxString label, int comport, int type) {
    const int id = NextId();
    DataGlove* glove = new DataGlove();
    glove->id = id;
    glove->label = label;
    glove->comport = comport;
    glove->type = type;
    glove->Reset();
    // Adding by pointer hands the glove over to the list, which deletes it on removal.
    m_gloves.Add(glove);
}

// One more than the highest id among gloves and reserved ids, so 1, 2 and 5 give 6 and gaps stay
// unused. Negative ids do not count, and an empty project starts at 1.
int Project::NextId() const {
    std::vector<int> used(m_reservedIds);
    for (size_t i = 0; i < m_gloves.GetCount(); ++i)
        used.push_back(m_gloves.Item(i).id);
    int highest = 0;
    for (int id : used)
        highest = std::max(highest, id);
    if (highest < INT_MAX)
        return highest + 1;
    // A file can hold the largest id: then the smallest positive id not in use.
    used.erase(std::remove_if(used.begin(), used.end(), [](int id) { return id <= 0; }),
               used.end());
    // The walk below needs ascending order. With 1, 2, 2, 4 and INT_MAX the candidate goes from 1
    // to 3, the second 2 changes nothing, and 4 ends the loop with 3 as the free id.
    std::sort(used.begin(), used.end());
    int candidate = 1;
    for (int id : used) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

int Project::ReserveId() {
    const int id = NextId();
    // From here on NextId counts this id as used, so two reservations in a row differ.
    m_reservedIds.push_back(id);
    return id;
}

void Project::ReleaseIds() {
    // After this NextId may give the same numbers to new gloves, so nothing shown may still rely
    // on a reserved id.
    m_reservedIds.clear();
}

// The pointer leads into the list and is valid only until that glove is removed or the list is
// cleared. If a file holds an id twice, the first glove in list order is found.
DataGlove* Project::FindGlove(int id) const {
    for (size_t i = 0; i < m_gloves.GetCount(); ++i)
        if (m_gloves.Item(i).id == id)
            return &m_gloves.Item(i);
    return nullptr;
}

bool Project::RemoveGlove(int id) {
    for (size_t i = 0; i < m_gloves.GetCount(); ++i) {
        if (m_gloves.Item(i).id != id)
            continue;
        // Must come before RemoveAt, which destroys the glove; the selection would otherwise point
        // to freed memory.
        if (m_selectedGlove.load() == &m_gloves.Item(i))
            m_selectedGlove = nullptr;
        m_gloves.RemoveAt(i, 1);
        return true;
    }
    return false;
}

void Project::StopAllSampling() {
    // Only sets the flags and returns; it does not wait for any thread to act on them.
    for (size_t i = 0; i < m_gloves.GetCount(); ++i)
        m_gloves.Item(i).sampling = false;
}

void Project::RemoveAllGloves() {
    m_selectedGlove = nullptr;
    m_gloves.Clear();
}

bool Project::MayReplace(const std::string& path) {
    // Tested first, so a read-only project stays unsaved even when the file has since gone.
    if (m_readOnly) {
        ShowMessage(wxGetTranslation("The project is open in another instance of the program, "
                                     "so it was not saved here."));
        return false;
    }
    if (m_unreadable.empty() && !m_copyPending)
        return true;
    struct stat st;
    // lstat looks at the name itself, so a symbolic link whose target is missing still counts as a
    // file in the way. Only ENOENT lifts the guards; after any other error they stay.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        // The operator moved the file away: nothing is lost by writing a new one.
        m_unreadable.clear();
        m_copyPending = false;
        m_uncopied.clear();
        return true;
    }
    const wxString file = wxString::FromUTF8(path.c_str());
    if (!m_unreadable.empty()) {
        ShowMessage(wxString::Format(
            wxGetTranslation("The project was not saved: the project file %s could not be read "
                             "(%s) and would be lost. Move it away to save."),
            file, wxString::FromUTF8(m_unreadable.c_str())));
        return false;
    }
    std::string reason;
    // The copy is made from the bytes Load kept in memory, not by reading the file again.
    const std::string copy = KeepDamagedCopy(path, m_uncopied, reason);
    if (copy.empty()) {
        ShowMessage(wxString::Format(
            wxGetTranslation("The project was not saved: no copy of the damaged project file %s "
                             "could be written (%s). Free space on the disk or move the file "
                             "away to save."),
            file, wxString::FromUTF8(reason.c_str())));
        return false;
    }
    // Cleared only once the copy exists, so later saves pass without making another one.
    m_copyPending = false;
    m_uncopied.clear();
    ShowMessage(wxString::Format(wxGetTranslation("A copy of the damaged file was kept as %s."),
                                 wxString::FromUTF8(copy.c_str())));
    return true;
}

std::vector<uint8_t> Project::FileBytes() const {
    std::vector<GloveRecord> records;
    records.reserve(m_gloves.GetCount());
    for (size_t i = 0; i < m_gloves.GetCount(); ++i) {
        const DataGlove& g = m_gloves.Item(i);
        GloveRecord rec;
        rec.id = g.id;
        rec.comport = g.comport;
        rec.type = g.type;
        rec.label = LabelToBytes(g.label);
        // Ranges may be learning on a sampling thread: take them as one consistent copy.
        const GloveValues v = g.Snapshot();
        for (int j = 0; j < 5; ++j) {
            rec.fmin[j] = v.fmin[j];
            rec.fmax[j] = v.fmax[j];
        }
        records.push_back(std::move(rec));
    }
    return EncodeProject(records);
}

bool Project::Save() {
    const std::string path = ProjectFilePath();
    // MayReplace has already told the operator its reason, so a refusal returns without a second
    // message. An empty path skips it and ends in the general message below.
    if (!path.empty() && !MayReplace(path))
        return false;
    std::string reason;
    if (path.empty() || !ReplaceFile(path, FileBytes(), reason)) {
        ShowMessage(
            wxGetTranslation("Cannot save the project, check for enough space on the disk"));
        return false;
    }
    return true;
}

void Project::Open() {
    const std::string path = ProjectFilePath();
    if (!path.empty()) {
        // The lock comes before loading because its outcome sets m_readOnly, which selects the
        // load mode. RemoveStaleTemporaries is called only by the instance that got the lock.
        switch (m_lock.Acquire(path)) {
        case ProjectLock::Acquired:
            RemoveStaleTemporaries(path);
            break;
        case ProjectLock::HeldElsewhere:
            m_readOnly = true;
            break;
        case ProjectLock::NoLockFile:
            // A directory where nothing can be created: a save fails there and says so.
            break;
        }
    }
    Load(m_readOnly ? LoadMode::View : LoadMode::Edit);
    if (m_readOnly)
        ShowMessage(wxString::Format(
            wxGetTranslation("The project file %s is in use by another instance of the program. "
                             "It is opened read-only: nothing will be saved over it."),
            wxString::FromUTF8(path.c_str())));
}

void Project::Load(LoadMode mode) {
    const std::string path = ProjectFilePath();
    if (path.empty())
        return;
    const FileRead read = ReadRegularFile(path);
    // Returns before anything is cleared: without a file, the gloves in memory stay as they are.
    if (read.status == FileRead::Missing)
        return;
    m_selectedGlove = nullptr;
    m_gloves.Clear();
    if (read.status == FileRead::Failed) {
        // Only Edit sets the guard that makes MayReplace refuse to overwrite the file.
        if (mode == LoadMode::Edit)
            m_unreadable = read.reason;
        ShowMessage(wxString::Format(
            wxGetTranslation("Cannot read the project file %s: %s. The project starts empty and "
                             "is not saved over that file until it can be read or is moved away."),
            wxString::FromUTF8(path.c_str()), wxString::FromUTF8(read.reason.c_str())));
        return;
    }
    const std::vector<uint8_t>& bytes = read.bytes;
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    for (const GloveRecord& rec : parsed.gloves) {
        DataGlove* glove = new DataGlove();
        // Reset comes before the record's values are stored, so nothing it sets can replace them.
        glove->Reset();
        glove->id = rec.id;
        glove->comport = rec.comport;
        glove->type = rec.type;
        glove->label = LabelFromBytes(rec.label);
        glove->SetRanges(rec.fmin, rec.fmax);
        m_gloves.Add(glove);
    }
    if (!parsed.damaged)
        return;
    wxString text = wxString::Format(
        wxGetTranslation("The project file is damaged. %d complete glove records were kept."),
        static_cast<int>(parsed.gloves.size()));
    if (mode == LoadMode::Edit) {
        std::string reason;
        const std::string copy = KeepDamagedCopy(path, bytes, reason);
        if (!copy.empty()) {
            text += " " +
                    wxString::Format(wxGetTranslation("A copy of the damaged file was kept as %s."),
                                     wxString::FromUTF8(copy.c_str()));
        } else {
            // Together these make the next save try the copy again from the same bytes before it
            // touches the file.
            m_uncopied = bytes;
            m_copyPending = true;
            text += " " + wxString::Format(
                              wxGetTranslation("No copy of the damaged file could be written "
                                               "(%s), so it is not saved over until a copy can "
                                               "be made or the file is moved away."),
                              wxString::FromUTF8(reason.c_str()));
        }
    }
    ShowMessage(text);
}
