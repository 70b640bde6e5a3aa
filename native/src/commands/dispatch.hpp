#pragma once
// The native end of the command bridge: twelve named commands on notes, settings and the system.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace quillsum {

// One answer per request: ok with a JSON text (object, array, string or "null"),
// or a failure whose json is the error text written as a JSON string.
struct Answer {
  bool ok;
  std::string json;
};

struct CommandRequest {
  std::string name;
  nlohmann::json args;  // a JSON object; keys matched exactly
  Platform& platform;
  std::function<void(Answer)> respond;
};

// True once one of the twelve commands has answered (also with a failure);
// false, with nothing answered or done, for any other name.
bool dispatch_command(CommandRequest request);

}  // namespace quillsum
