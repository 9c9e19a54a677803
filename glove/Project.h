// The document: all gloves in list order plus the selected one, and the project file.
#pragma once

#include "DataGlove.h"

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
    DataGlove* FindGlove(int id) const;
    bool RemoveGlove(int id);
    void StopAllSampling();
    void RemoveAllGloves();
    // Writes the project file; false (after telling the operator) when it could not.
    bool Save();
    // The bytes Save writes for the project as it is now.
    std::vector<uint8_t> FileBytes() const;
    void Load();
    // Appends l, the label's bytes and the zero byte of one record.
    static void WriteLabel(std::vector<uint8_t>& file, wxString label);

    // Written only by the GUI thread; read by sampling threads after each packet.
    std::atomic<DataGlove*> m_selectedGlove{nullptr};
    // Changed only by the GUI thread; sampling threads hold pointers to single records.
    DataGloves m_gloves;
};

// The label as the file's 8-bit bytes (one byte per character; others become '?'), and back.
std::string LabelToBytes(const wxString& label);
wxString LabelFromBytes(const std::string& bytes);
