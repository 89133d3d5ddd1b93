// A route resolver for binding tests: each handler run is recorded as
// "TForm1.Button1Click" instead of reaching a flow.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "front/routes.h"

namespace orvanel::testing {

struct RouteRecorder {
  std::vector<std::string> ran;
  RouteResolver Resolver() {
    return [this](const char* form, const char* handler) -> std::function<void()> {
      return [this, name = std::string(form) + "." + handler] { ran.push_back(name); };
    };
  }
};

}  // namespace orvanel::testing
