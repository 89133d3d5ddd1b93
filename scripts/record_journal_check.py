"""Each line of the station's log has its journal entry: every non-null field
of the line as ORVANEL_<KEY> with the same value, the summary as MESSAGE, and
the priority of its outcome (info for success, warning else). A third file,
the log of a run without the option, must have its line and no entry.
Numbers are kept as the line spells them ("0.040"), as the journal holds them."""
import json
import sys


def records(path):
    return [json.loads(line, parse_float=str, parse_int=str) for line in open(path, encoding="utf-8")]


lines = records(sys.argv[1])
entries = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
quiet = records(sys.argv[3])
if len(quiet) != 1:
    sys.exit(f"record-tests: the run without --syslog left {len(quiet)} log lines, want 1")


def text(value):
    return value if isinstance(value, str) else json.dumps(value)


if len(entries) != len(lines) or len(lines) != 2:
    sys.exit(f"record-tests: {len(lines)} log lines, {len(entries)} journal entries, want 2 and 2")
for line, entry in zip(lines, entries):
    for key, value in line.items():
        if value is None:
            continue
        got = entry.get("ORVANEL_" + key.upper())
        if got != text(value):
            sys.exit(f"record-tests: ORVANEL_{key.upper()} is {got!r}, the log line has {value!r}")
    if line["outcome"].strip() not in entry["MESSAGE"]:
        sys.exit(f"record-tests: MESSAGE {entry['MESSAGE']!r} lacks the outcome")
    want = "6" if line["code"] == "0" else "4"
    if entry["PRIORITY"] != want:
        sys.exit(f"record-tests: PRIORITY {entry['PRIORITY']} for code {line['code']}")
print("record-tests: journal:", " | ".join(e["MESSAGE"] for e in entries))
