// The document: all gloves in list order plus the selected one, and the project file.
#pragma once

#include "DataGlove.h"
#include "FileStore.h"

#include <wx/dynarray.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

WX_DECLARE_OBJARRAY(DataGlove, DataGloves);

class Project {
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    void AddGlove(wxString label, int comport, int type);
    int NextId() const;
    // An id no glove of the project has, held until ReleaseIds for a glove that is shown but
    // not part of the file (a replayed one): gloves added meanwhile get other ids.
    int ReserveId();
    void ReleaseIds();
    DataGlove* FindGlove(int id) const;
    bool RemoveGlove(int id);
    void StopAllSampling();
    void RemoveAllGloves();
    // Writes the project file; false (after telling the operator why) when nothing was written.
    bool Save();
    // Reads the project file. Edit keeps a copy of a damaged file and guards the file against
    // saves that would lose it; View only shows what the file holds and never writes.
    enum class LoadMode { Edit, View };
    void Load(LoadMode mode = LoadMode::Edit);
    // Takes the project's lock for as long as this project lives, then loads. When another
    // instance holds the lock the project is read-only: it is shown but never saved.
    void Open();
    bool ReadOnly() const { return m_readOnly; }
    // The bytes Save writes for the project as it is now.
    std::vector<uint8_t> FileBytes() const;

    // Written only by the GUI thread; read by sampling threads after each packet.
    std::atomic<DataGlove*> m_selectedGlove{nullptr};
    // Changed only by the GUI thread; sampling threads hold pointers to single records.
    DataGloves m_gloves;

private:
    // Whether a save may replace the file now; tells the operator why not.
    bool MayReplace(const std::string& path);

    ProjectLock m_lock;
    std::vector<int> m_reservedIds; // GUI thread
    bool m_readOnly = false;
    // Set when the file exists but could not be read: its reason. A save would lose it.
    std::string m_unreadable;
    // A damaged file whose copy could not be written: its bytes, until a copy is made.
    std::vector<uint8_t> m_uncopied;
    bool m_copyPending = false;
};

// Labels longer than this are refused at entry: no operator names a glove so, and each row of
// the list would take ages to draw.
constexpr size_t kMaxLabelLength = 256;
// The label's characters that the file's one-byte character set cannot hold, each once, in
// order of appearance; empty when the whole label can be stored.
wxString UnstorableCharacters(const wxString& label);

// The label as the file's 8-bit bytes (one byte per character; others become '?'), and back.
std::string LabelToBytes(const wxString& label);
wxString LabelFromBytes(const std::string& bytes);
