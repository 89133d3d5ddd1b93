// The settings store on POSIX: a per-user folder tree mirroring the registry
// key path, one file per value holding its text, e.g.
// ~/.config/orvanel/registry/Software/Kestrin/Orvanel/com.
// Where the registry would raise on a value of another type, this backend
// reads empty: a directory in the value's place, an unreadable file or bytes
// that are no text (a NUL, or more than any setting holds).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/settings_backend.h"

namespace orvanel {

namespace {

constexpr std::size_t kMaxValueBytes = 64 * 1024;

// Unset and set-to-nothing look the same to the caller, so DefaultRoot moves on to its next choice
// in both cases.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The first usable variable wins. With none of them set the root is empty, and the backend then
// reads every value as empty and refuses every write.
std::string DefaultRoot() {
  const std::string configured = Env("ORVANEL_CONFIG_ROOT");
  if (!configured.empty()) return configured;
  const std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg + "/orvanel/registry";
  const std::string home = Env("HOME");
  if (!home.empty()) return home + "/.config/orvanel/registry";
  return std::string();
}

// Keeps a name to exactly one level below its folder. Key parts and value names both pass through
// here before they are joined into a path.
bool SafeComponent(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

// "Software\Kestrin\Orvanel\" -> {"Software", "Kestrin", "Orvanel"}; empty on a bad path.
std::vector<std::string> KeyComponents(const std::string& keyPath) {
  std::vector<std::string> parts;
  std::string part;
  // The added separator flushes a last part that has none of its own. Doubled or trailing
  // backslashes only produce empty parts, which are skipped, so "A\B" and "A\\B\" both give {"A",
  // "B"}.
  for (char c : keyPath + "\\") {
    if (c != '\\') {
      part += c;
      continue;
    }
    if (part.empty()) continue;
    if (!SafeComponent(part)) return {};
    parts.push_back(part);
    part.clear();
  }
  return parts;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes ahead of the destructor so that the error can be seen. The member is set to -1 first,
  // or the destructor would close the same number again, when it might already belong to another
  // file.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads up to end of file, as one read may return less than the file holds. On false, text may
// hold a partial value that the caller must drop.
bool ReadWhole(int fd, std::string& text) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text.append(chunk, static_cast<std::size_t>(got));
    // Checked after each chunk, so the text passes the limit by at most one chunk before reading
    // stops.
    if (text.size() > kMaxValueBytes) return false;
  }
}

// One write may take only part of the text, so done counts the accepted bytes and the loop
// continues from there. Empty text succeeds without a write and leaves an empty file.
bool WriteWhole(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// On success folder holds the full path of the deepest level. EEXIST also covers a plain file of
// that name; the next mkdir or open beneath it then fails.
bool MakeFolders(const std::string& root, const std::vector<std::string>& parts, std::string& folder) {
  folder = root;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  for (const std::string& part : parts) {
    folder += "/" + part;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

class FileSettingsBackend final : public SettingsBackend {
 public:
  explicit FileSettingsBackend(std::string root) : root_(std::move(root)) {}

  std::string ReadString(const std::string& keyPath, const std::string& valueName) override {
    const std::vector<std::string> parts = KeyComponents(keyPath);
    if (root_.empty() || parts.empty() || !SafeComponent(valueName)) return std::string();
    std::string path = root_;
    for (const std::string& part : parts) path += "/" + part;
    path += "/" + valueName;

    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO has the value's name; the
    // S_ISREG test below then turns it away. O_NOFOLLOW refuses a symbolic link as the last
    // component.
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
    std::string text;
    if (!ReadWhole(fd.get(), text) || text.find('\0') != std::string::npos) return std::string();
    return text;
  }

  bool WriteString(const std::string& keyPath, const std::string& valueName,
                   const std::string& text) override {
    const std::vector<std::string> parts = KeyComponents(keyPath);
    if (root_.empty() || parts.empty() || !SafeComponent(valueName)) return false;
    std::string folder;
    if (!MakeParent(parts, folder)) return false;
    const std::string path = folder + "/" + valueName;
    // The temporary file sits in the same folder because rename can't cross file systems. The
    // process id keeps two running copies from writing into one file.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    Fd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return false;
    // A reader sees the old text or the new, never half of one.
    const bool written = WriteWhole(fd.get(), text) && fsync(fd.get()) == 0 && fd.Close();
    // The order matters: the data is synced and closed before rename gives it the value's name. If
    // a step fails, the temporary file is removed and the old value stays.
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
      unlink(temp.c_str());
      return false;
    }
    return true;
  }

 private:
  bool MakeParent(const std::vector<std::string>& parts, std::string& folder) const {
    // The root's own parents (~/.config) may be missing on a fresh account.
    std::string partial;
    // Starting at 1 skips the leading slash. For "/home/u/.config/orvanel/registry" this tries
    // /home, /home/u, /home/u/.config and /home/u/.config/orvanel, and MakeFolders makes the last
    // level. Results are ignored because existing folders fail here too; a parent that is really
    // absent makes MakeFolders fail.
    for (std::size_t slash = root_.find('/', 1); slash != std::string::npos; slash = root_.find('/', slash + 1)) {
      partial = root_.substr(0, slash);
      mkdir(partial.c_str(), 0700);
    }
    return MakeFolders(root_, parts, folder);
  }

  std::string root_;
};

}  // namespace

std::unique_ptr<SettingsBackend> MakeFileSettingsBackend(const std::string& root) {
  return std::make_unique<FileSettingsBackend>(root.empty() ? DefaultRoot() : root);
}

std::unique_ptr<SettingsBackend> MakeSettingsBackend() { return MakeFileSettingsBackend(std::string()); }

}  // namespace orvanel
