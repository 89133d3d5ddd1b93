// COM names on this system. A port index n is "COM<n+1>" wherever it is shown
// or stored. It resolves to a device path through the port-map folder (entries
// COM<k> that are symlinks to devices; the simulated device publishes itself
// there) or else the fixed table COM1-32 /dev/ttyS0-31, COM33-64
// /dev/ttyUSB0-31, COM65-96 /dev/ttyACM0-31. On Windows: "\\.\COM<n+1>".
#pragma once
#include <string>

namespace orvanel {

inline constexpr const char* kProgramName = "orvanel";
inline constexpr const char* kPortMapEnv = "ORVANEL_PORT_MAP";

std::string ComName(int index);  // "COM<index+1>"
// Parses "COM<k>" (any case, k from 1 to 999 without leading zeros) to index
// k-1; -1 when it is not such a name.
int ComIndexFromName(const std::string& name);

// The fixed table, as plain text on every platform: "ttyUSB3" <-> index 35.
// Index of a tty name ("ttyS0", "ttyUSB3", "ttyACM31"); -1 when not in the table.
int FixedTableIndex(const std::string& ttyName);
// The tty name of an index ("ttyS0" for 0); empty when the table has none.
std::string FixedTableTtyName(int index);

// $ORVANEL_PORT_MAP, else $XDG_RUNTIME_DIR/orvanel/ports (an absolute one),
// else /tmp/orvanel-<uid>/ports (<fallbackParent>/orvanel-<uid>/ports): where
// a simulator publishes itself. Empty on Windows, which has no port map.
std::string PortMapDirectory(const std::string& fallbackParent = "/tmp");
// The port map to read: PortMapDirectory(), but the fallback under /tmp only
// while it is this user's and nobody else may write to it (anyone can make
// folders there); else empty, and only the fixed table counts.
std::string TrustedPortMapDirectory(const std::string& fallbackParent = "/tmp");
// A folder (not a link to one) owned by this user that nobody else may write to.
bool IsPrivateFolder(const std::string& path);
// Device path for an index: entry of the trusted port map first, then the
// fixed table; empty if none.
std::string DevicePathForIndex(int index);
std::string DevicePathForIndex(int index, const std::string& portMapDirectory);
// The device a path leads to, the same for every name of it (links, port-map
// entries, a second node); empty when the path leads to no device (and always
// on Windows, where a COM name is the only name).
std::string DeviceKey(const std::string& path);

}  // namespace orvanel
