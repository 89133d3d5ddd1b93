/*
 * Turns the argument list into ToolOptions and holds the usage text and the family-to-column
 * table. The small parsers return false on bad text, which ParseOptions turns into an error
 * message and -1; `out` may be partly filled by then. Settings of the first controller wait in
 * locals, since their options can come in any order, and are applied after the loop. Chained
 * controllers, failures and HEX files are collected in the order given.
 */
#include "options.h"

#include <cstdlib>
#include <sstream>

namespace orvanel::devsim {

namespace {

// Base 0 makes strtol take decimal, 0x hex and octal with a leading 0, so "010" is 8. The whole
// text must be used up, and `out` keeps its former value on failure, which is how callers'
// defaults survive.
bool Number(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline gives no piece after a final separator. The empty part is added here so that "1,2,"
  // yields three parts and the number check rejects the last one.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

bool HexBytesList(const std::string& text, std::vector<std::uint8_t>& out) {
  // Bytes are appended to what `out` already holds, so a repeated --search extends the list
  // instead of replacing it.
  for (const std::string& part : Split(text, ',')) {
    long v = 0;
    if (!Number(part, 0, 255, v)) return false;
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return !out.empty();
}

// family[:version[:board[:prep]]]
bool ParseChainEntry(const std::string& text, ControllerConfig& out) {
  const std::vector<std::string> p = Split(text, ':');
  // Fields left out keep these values: "0x47:5" means family 0x47, version 5, board 2, preparation
  // 1. The size check must come before the loop, because v has room for four fields only.
  long v[4] = {0, 9, 2, 1};
  if (p.empty() || p.size() > 4) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (!Number(p[i], 0, 255, v[i])) return false;
  out = MakeController(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]));
  out.board = static_cast<std::uint8_t>(v[2]);
  out.preparation = static_cast<std::uint8_t>(v[3]);
  return true;
}

// refuse:K:N silent:K[:N] garbage:B,B..[:N] close:K late:K:MS flood[:B,B..]
bool ParseFailureEntry(const std::string& text, Failure& out) {
  const std::vector<std::string> p = Split(text, ':');
  long a = 0;
  // Stands for the optional last field, so "silent:3" is the same as "silent:3:1".
  long b = 1;
  if (p.empty()) return false;
  if (p[0] == "flood") {
    std::vector<std::uint8_t> bytes;
    if (p.size() > 1 && !HexBytesList(p[1], bytes)) return false;
    out = Failure::Flood(bytes);
    // Surplus fields are refused after `out` was set, so a caller must not use `out` when the
    // result is false.
    return p.size() <= 2;
  }
  if (p[0] == "garbage") {
    std::vector<std::uint8_t> bytes;
    if (p.size() < 2 || !HexBytesList(p[1], bytes)) return false;
    if (p.size() > 2 && !Number(p[2], 1, 1000000, b)) return false;
    out = Failure::Garbage(bytes, static_cast<int>(b));
    return p.size() <= 3;
  }
  if (p.size() < 2 || !Number(p[1], 0, 10000000, a)) return false;
  const int k = static_cast<int>(a);
  if (p.size() > 2 && !Number(p[2], 0, 10000000, b)) return false;
  if (p.size() > 3) return false;
  // "late" matches only with all three fields; otherwise the default of 1 in b would pass for a
  // delay in milliseconds.
  if (p[0] == "refuse") out = Failure::Refuse(k, static_cast<int>(p.size() > 2 ? b : 1));
  else if (p[0] == "silent") out = Failure::Silent(k, static_cast<int>(b));
  else if (p[0] == "close") out = Failure::CloseAfter(k);
  else if (p[0] == "late" && p.size() == 3) out = Failure::Late(k, static_cast<int>(b));
  else return false;
  return true;
}

}  // namespace

// Families 0xFC and 0xFE share column 6, and a code not listed gets 0.
int ColumnForFamily(unsigned family) {
  switch (family) {
    case 0x43: return 1;
    case 0x44: return 2;
    case 0x45: return 3;
    case 0x46: return 4;
    case 0xC7: return 5;
    case 0xFC: case 0xFE: return 6;
    case 0xFD: return 7;
    case 0x47: return 8;
    case 0x48: return 9;
    default: return 0;
  }
}

const char* UsageText() {
  return "Usage: orvanel-devsim [options]\n"
         "  --family X          family code of the (first) controller, default 0x48\n"
         "  --version N         bootloader version, default 9\n"
         "  --board N --prep N  board code and preparation, default 2 and 1\n"
         "  --short             short identity (family code, 'K')\n"
         "  --record T,S,L      record text, protected start and length (versions 8-31)\n"
         "  --no-record         send no record\n"
         "  --search B,B..      search bytes answered, default 0xC2,0xC5,0xC6\n"
         "  --plain             images arrive unscrambled\n"
         "  --chain F[:V[:B[:P]]]  another controller answering after the previous ones\n"
         "  --hex FILE [--column N]  compare memory with this image at the end\n"
         "  --entry-length N    entry code bytes expected in the fix block, default 8\n"
         "  --timing            emulate 115200 baud (11 bits a byte) and write time\n"
         "  --write-ms N        write time per block with --timing, default 2\n"
         "  --fail MODE         refuse:K:N silent:K[:N] garbage:B,B..[:N] close:K late:K:MS flood[:B,B..]\n"
         "  --com N             publish as COM<N> (default: first free from COM200)\n"
         "  --exit-after-programming  end when programming ended or the line closed\n"
         "  --erase-each-update each update starts on erased memory; --hex checks each one\n";
}

int ParseOptions(const std::vector<std::string>& args, ToolOptions& out, std::string& error) {
  // These are long because Number fills them; the 0 to 255 checks in the loop make the later casts
  // to a byte lossless.
  long family = 0x48;
  long version = 9;
  long board = 2;
  long prep = 1;
  long write_ms = 2;
  bool short_identity = false;
  bool plain = false;
  bool no_record = false;
  std::string record;
  std::vector<std::uint8_t> search;
  std::vector<ControllerConfig> chain;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    // The next argument is taken as it stands, even if it looks like an option: "--hex --plain"
    // names a file called "--plain".
    const std::string value = has_value ? args[i + 1] : std::string();
    auto bad = [&] {
      error = "bad or missing value for " + a;
      return -1;
    };
    // Steps over the value, so that the loop does not read it as an option. The step past the end
    // when the value is missing does no harm, as the result is then false and the caller returns.
    auto number = [&](long min, long max, long& dst) {
      ++i;
      return has_value && Number(value, min, max, dst);
    };
    long v = 0;
    // Parsing goes on after a help request, so a bad option later in the list still ends in -1.
    if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--short") short_identity = true;
    else if (a == "--plain") plain = true;
    else if (a == "--no-record") no_record = true;
    else if (a == "--timing") out.device.timing.enabled = true;
    else if (a == "--exit-after-programming") out.exit_after_programming = true;
    else if (a == "--erase-each-update") out.device.erase_each_update = true;
    else if (a == "--family") { if (!number(0, 255, family)) return bad(); }
    else if (a == "--version") { if (!number(0, 255, version)) return bad(); }
    else if (a == "--board") { if (!number(0, 255, board)) return bad(); }
    else if (a == "--prep") { if (!number(0, 255, prep)) return bad(); }
    else if (a == "--write-ms") { if (!number(0, 60000, write_ms)) return bad(); }
    else if (a == "--com") { if (!number(1, 256, v)) return bad(); out.com_number = static_cast<int>(v); }
    else if (a == "--entry-length") { if (!number(0, 256, v)) return bad(); out.entry_code_length = static_cast<int>(v); }
    else if (a == "--column") {
      // A column belongs to the --hex before it, so one that comes first has nothing to attach to
      // and is an error. With two images, each takes the --column that follows it.
      if (!number(0, 46, v) || out.hex.empty()) return bad();
      out.hex.back().column = static_cast<int>(v);
    } else if (a == "--hex") { ++i; if (!has_value) return bad(); out.hex.push_back({value, -1}); }
    else if (a == "--record") { ++i; if (!has_value) return bad(); record = value; }
    else if (a == "--search") { ++i; if (!has_value || !HexBytesList(value, search)) return bad(); }
    else if (a == "--chain") {
      ++i;
      ControllerConfig c;
      if (!has_value || !ParseChainEntry(value, c)) return bad();
      chain.push_back(c);
    } else if (a == "--fail") {
      ++i;
      Failure f;
      if (!has_value || !ParseFailureEntry(value, f)) return bad();
      out.device.failures.push_back(f);
    } else {
      error = "unknown option " + a;
      return -1;
    }
  }
  // Built only now, when family and version are final; the explicit settings below then replace
  // what MakeController filled in.
  ControllerConfig first = MakeController(static_cast<std::uint8_t>(family), static_cast<std::uint8_t>(version));
  first.board = static_cast<std::uint8_t>(board);
  first.preparation = static_cast<std::uint8_t>(prep);
  first.short_identity = short_identity;
  first.plain = plain;
  if (!search.empty()) first.search_bytes = search;
  if (no_record) first.record.reset();
  // Handled after --no-record, so a given record wins whichever of the two options came first.
  if (!record.empty()) {
    const std::vector<std::string> p = Split(record, ',');
    long s = 0;
    long l = 0;
    // The text limit of 24 equals the text field RecordBytes sends, so accepted text is never cut.
    // A comma inside the text makes a fourth part and is refused.
    if (p.size() != 3 || p[0].size() > 24 || !Number(p[1], 0, 0xFFFF, s) || !Number(p[2], 0, 0xFFFF, l)) {
      error = "bad value for --record (TEXT,START,LEN)";
      return -1;
    }
    first.record = DeviceRecordConfig{p[0], static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(l)};
  }
  // Emptied first so that a controller already in `out` cannot answer ahead of the one described
  // by the options. The --chain entries follow it in command-line order.
  out.device.chain.clear();
  out.device.chain.push_back(first);
  out.device.chain.insert(out.device.chain.end(), chain.begin(), chain.end());
  out.device.timing.write_ms = static_cast<int>(write_ms);
  return 0;
}

}  // namespace orvanel::devsim
