// Byte layout of "mirel.ini": little-endian int32 count, then per glove
// id, comport, type, l, l label bytes, one 0x00, then fmin/fmax interleaved for 5 fingers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GloveRecord {
    int32_t id = 0;
    int32_t comport = 0;
    int32_t type = 0;
    std::string label; // raw 8-bit bytes as stored
    int32_t fmin[5] = {0, 0, 0, 0, 0};
    int32_t fmax[5] = {1024, 1024, 1024, 1024, 1024};
};

struct ParsedProject {
    std::vector<GloveRecord> gloves; // the complete records, in file order
    int32_t declared = 0;            // the count the file states
    // The count disagrees with the records that follow, or bytes remain that are no complete
    // record (a file cut short, an impossible label length).
    bool damaged = false;
};

// l, the label bytes and the terminating zero byte of one record.
void WriteLabel(std::vector<uint8_t>& out, const std::string& label);
std::vector<uint8_t> EncodeProject(const std::vector<GloveRecord>& gloves);
// Never reads outside [data, data + size) and never writes to it.
ParsedProject DecodeProject(const uint8_t* data, size_t size);
