#include "Project.h"

#include "Messages.h"
#include "ProjectFile.h"
#include "WindowsDir.h"

#include <wx/arrimpl.cpp>
#include <wx/intl.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WX_DEFINE_OBJARRAY(DataGloves);

namespace {
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

// Writes the bytes to a fresh temporary file beside `path`, flushes it to disk and renames it
// over `path`, so an old file is replaced only by a complete new one.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(&tmp[0]);
    if (fd < 0)
        return false;
    bool ok =
        ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Keeps the damaged file's bytes under a name no later Save touches.
std::string KeepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string copy = path + ".damaged";
    struct stat st;
    for (int i = 1; ::stat(copy.c_str(), &st) == 0; ++i)
        copy = path + ".damaged." + std::to_string(i);
    return ReplaceFile(copy, bytes) ? copy : std::string();
}
} // namespace

std::string LabelToBytes(const wxString& label) {
    std::string out;
    out.reserve(label.length());
    for (wxString::const_iterator it = label.begin(); it != label.end(); ++it) {
        const wxUniChar c = *it;
        out.push_back(c.GetValue() < 256 ? static_cast<char>(c.GetValue()) : '?');
    }
    return out;
}

wxString LabelFromBytes(const std::string& bytes) {
    wxString out;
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
    m_gloves.Add(glove);
}

int Project::NextId() const {
    int result = 1;
    for (size_t i = 0; i < m_gloves.GetCount(); ++i)
        if (m_gloves.Item(i).id >= result)
            result = m_gloves.Item(i).id + 1;
    return result;
}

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
        if (m_selectedGlove.load() == &m_gloves.Item(i))
            m_selectedGlove = nullptr;
        m_gloves.RemoveAt(i, 1);
        return true;
    }
    return false;
}

void Project::StopAllSampling() {
    for (size_t i = 0; i < m_gloves.GetCount(); ++i)
        m_gloves.Item(i).sampling = false;
}

void Project::RemoveAllGloves() {
    m_selectedGlove = nullptr;
    m_gloves.Clear();
}

void Project::WriteLabel(std::vector<uint8_t>& file, wxString label) {
    AppendLabel(file, LabelToBytes(label));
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
    if (path.empty() || !ReplaceFile(path, FileBytes())) {
        ShowMessage(
            wxGetTranslation("Cannot save the project, check for enough space on the disk"));
        return false;
    }
    return true;
}

void Project::Load() {
    const std::string path = ProjectFilePath();
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return;
    m_selectedGlove = nullptr;
    m_gloves.Clear();
    const ParsedProject parsed = DecodeProject(bytes.data(), bytes.size());
    for (const GloveRecord& rec : parsed.gloves) {
        DataGlove* glove = new DataGlove();
        glove->Reset();
        glove->id = rec.id;
        glove->comport = rec.comport;
        glove->type = rec.type;
        glove->label = LabelFromBytes(rec.label);
        glove->SetRanges(rec.fmin, rec.fmax);
        m_gloves.Add(glove);
    }
    if (parsed.damaged) {
        const std::string copy = KeepDamagedCopy(path, bytes);
        wxString text = wxString::Format(
            wxGetTranslation("The project file is damaged. %d complete glove records were kept."),
            static_cast<int>(parsed.gloves.size()));
        if (!copy.empty())
            text += " " +
                    wxString::Format(wxGetTranslation("A copy of the damaged file was kept as %s."),
                                     wxString::FromUTF8(copy.c_str()));
        ShowMessage(text);
    }
}
