/*
 * Keeps the streaming and remote-control settings in an ini file, with one group for each. Loading
 * reads key by key and puts the default back where a value fails its check, so one bad entry does
 * not cost the others. An empty path, which OscSettingsPath gives when there is no directory,
 * yields the defaults on load and false on save.
 */
#include "OscSettings.h"

#include "ControlServer.h"
#include "OscFormat.h"
#include "WindowsDir.h"

#include <wx/fileconf.h>

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<wxFileConfig> Open(const std::string& path) {
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path),
                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

// The fallback stands in only for a missing key. A key stored with an empty value comes back
// empty, hence the separate checks for empty host and address in LoadOscSettings.
std::string ReadText(wxFileConfig& c, const char* key, const std::string& fallback) {
    wxString value;
    return c.Read(key, &value) ? std::string(value.utf8_str()) : fallback;
}
} // namespace

std::string OscSettingsPath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/streaming.ini";
}

OscSettings LoadOscSettings(const std::string& path) {
    OscSettings s;
    if (path.empty())
        return s;
    const auto c = Open(path);
    const StreamSettings defaults;
    s.streaming = c->ReadBool("/Streaming/On", false);
    s.stream.host = ReadText(*c, "/Streaming/Host", defaults.host);
    s.stream.port = c->ReadLong("/Streaming/Port", defaults.port);
    s.stream.maxRate = c->ReadLong("/Streaming/Rate", defaults.maxRate);
    s.stream.prefix = ReadText(*c, "/Streaming/Prefix", defaults.prefix);
    if (s.stream.host.empty())
        s.stream.host = defaults.host;
    if (s.stream.port < 1 || s.stream.port > 65535)
        s.stream.port = defaults.port;
    // A rate that is not in the list is not rounded to a neighbour but replaced by the default.
    if (std::find(std::begin(kStreamRates), std::end(kStreamRates), s.stream.maxRate) ==
        std::end(kStreamRates))
        s.stream.maxRate = defaults.maxRate;
    if (!IsValidPrefix(s.stream.prefix))
        s.stream.prefix = defaults.prefix;
    const OscSettings plain;
    s.control = c->ReadBool("/Control/On", false);
    s.controlAddress = ReadText(*c, "/Control/Address", plain.controlAddress);
    s.controlPort = c->ReadLong("/Control/Port", plain.controlPort);
    s.controlAllowed = ReadText(*c, "/Control/Allowed", plain.controlAllowed);
    std::vector<std::string> hosts;
    std::string error;
    // Parsed only as a test: the hosts are dropped and the text is kept, or replaced as a whole.
    if (!ParseAllowList(s.controlAllowed, &hosts, &error))
        s.controlAllowed = plain.controlAllowed;
    if (s.controlAddress.empty())
        s.controlAddress = plain.controlAddress;
    if (s.controlPort < 1 || s.controlPort > 65535)
        s.controlPort = plain.controlPort;
    return s;
}

bool SaveOscSettings(const std::string& path, const OscSettings& s) {
    if (path.empty())
        return false;
    const auto c = Open(path);
    bool ok = c->Write("/Streaming/On", s.streaming);
    // Write stands left of && so that it runs even after an earlier one failed; `ok && Write`
    // would skip the remaining keys. Flush below follows the same rule.
    ok = c->Write("/Streaming/Host", wxString::FromUTF8(s.stream.host)) && ok;
    ok = c->Write("/Streaming/Port", s.stream.port) && ok;
    ok = c->Write("/Streaming/Rate", s.stream.maxRate) && ok;
    ok = c->Write("/Streaming/Prefix", wxString::FromUTF8(s.stream.prefix)) && ok;
    ok = c->Write("/Control/On", s.control) && ok;
    ok = c->Write("/Control/Address", wxString::FromUTF8(s.controlAddress)) && ok;
    ok = c->Write("/Control/Port", s.controlPort) && ok;
    ok = c->Write("/Control/Allowed", wxString::FromUTF8(s.controlAllowed)) && ok;
    return c->Flush() && ok;
}
