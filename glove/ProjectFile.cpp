#include "ProjectFile.h"

namespace {
void PutInt(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Remaining() const { return m_size - m_pos; }
    bool Int(int32_t& v) {
        if (Remaining() < 4)
            return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Bytes(size_t n, std::string& out) {
        if (Remaining() < n)
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// One record, or false when the bytes left cannot hold it.
bool ReadRecord(Reader& in, GloveRecord& rec) {
    int32_t l = 0;
    if (!in.Int(rec.id) || !in.Int(rec.comport) || !in.Int(rec.type) || !in.Int(l))
        return false;
    // l is checked against what remains before any buffer is sized from it.
    if (l < 0 || static_cast<size_t>(l) + 1 + 40 > in.Remaining())
        return false;
    std::string raw;
    if (!in.Bytes(static_cast<size_t>(l) + 1, raw))
        return false;
    // The label ends at its first zero byte, like a C string.
    rec.label = raw.substr(0, raw.find('\0'));
    for (int j = 0; j < 5; ++j)
        if (!in.Int(rec.fmin[j]) || !in.Int(rec.fmax[j]))
            return false;
    return true;
}
} // namespace

void WriteLabel(std::vector<uint8_t>& out, const std::string& label) {
    PutInt(out, static_cast<int32_t>(label.size()));
    out.insert(out.end(), label.begin(), label.end());
    out.push_back(0);
}

std::vector<uint8_t> EncodeProject(const std::vector<GloveRecord>& gloves) {
    std::vector<uint8_t> out;
    PutInt(out, static_cast<int32_t>(gloves.size()));
    for (const GloveRecord& g : gloves) {
        PutInt(out, g.id);
        PutInt(out, g.comport);
        PutInt(out, g.type);
        WriteLabel(out, g.label);
        for (int j = 0; j < 5; ++j) {
            PutInt(out, g.fmin[j]);
            PutInt(out, g.fmax[j]);
        }
    }
    return out;
}

ParsedProject DecodeProject(const uint8_t* data, size_t size) {
    ParsedProject result;
    Reader in(data, size);
    if (!in.Int(result.declared)) {
        // An empty file is an empty project; 1 to 3 bytes are a cut count.
        result.damaged = size != 0;
        result.declared = 0;
        return result;
    }
    // Every complete record is kept, however many the count claims: a count that disagrees with
    // the records that follow (negative, a flipped bit, 0 before records) loses none of them.
    bool cut = false;
    while (!cut && in.Remaining() > 0) {
        GloveRecord rec;
        cut = !ReadRecord(in, rec);
        if (!cut)
            result.gloves.push_back(std::move(rec));
    }
    result.damaged =
        cut || static_cast<int64_t>(result.declared) != static_cast<int64_t>(result.gloves.size());
    return result;
}
