// When the program was built; renewed at every build.
#pragma once

namespace orvanel {

const char* BuildDate();  // "Sep 18 2014" form: month, day, year
const char* BuildTime();  // "09:26:10" form

}  // namespace orvanel
