// Feeds arbitrary bytes to the project-file decoder; a re-encoding of what it kept must
// decode to the same records.
#include "ProjectFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedProject parsed = DecodeProject(data, size);
    const std::vector<uint8_t> again = EncodeProject(parsed.gloves);
    const ParsedProject reparsed = DecodeProject(again.data(), again.size());
    if (reparsed.damaged || reparsed.gloves.size() != parsed.gloves.size())
        std::abort();
    for (size_t i = 0; i < parsed.gloves.size(); ++i)
        if (reparsed.gloves[i].label != parsed.gloves[i].label ||
            reparsed.gloves[i].id != parsed.gloves[i].id)
            std::abort();
    return 0;
}
