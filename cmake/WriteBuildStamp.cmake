# Run at every build (cmake -P) so the stamps say when the program was built.
# The clock is read once: parts read apart could straddle midnight and name a
# day that never was.
string(TIMESTAMP _now "%b;%d;%Y;%H:%M:%S")
list(GET _now 0 _month)
list(GET _now 1 _day)
list(GET _now 2 _year)
list(GET _now 3 _time)
math(EXPR _day "${_day}")
set(_content "// Generated at build time; do not edit.\n#include \"shell/build_stamp.h\"\n\nnamespace orvanel {\nconst char* BuildDate() { return \"${_month} ${_day} ${_year}\"; }\nconst char* BuildTime() { return \"${_time}\"; }\n}  // namespace orvanel\n")
file(WRITE "${STAMP_FILE}.tmp" "${_content}")
file(RENAME "${STAMP_FILE}.tmp" "${STAMP_FILE}")
