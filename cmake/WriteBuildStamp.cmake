# Run at every build (cmake -P) so the stamps say when the program was built.
string(TIMESTAMP _month "%b")
string(TIMESTAMP _day "%d")
string(TIMESTAMP _year "%Y")
string(TIMESTAMP _time "%H:%M:%S")
math(EXPR _day "${_day}")
set(_content "// Generated at build time; do not edit.\n#include \"shell/build_stamp.h\"\n\nnamespace orvanel {\nconst char* BuildDate() { return \"${_month} ${_day} ${_year}\"; }\nconst char* BuildTime() { return \"${_time}\"; }\n}  // namespace orvanel\n")
file(WRITE "${STAMP_FILE}.tmp" "${_content}")
file(RENAME "${STAMP_FILE}.tmp" "${STAMP_FILE}")
