// The command seam: one JSON request per input line through the real dispatcher and the real
// platform folders; one answer line per request.
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/dispatch.hpp"
#include "commands/request_json.hpp"
#include "platform/system_platform.hpp"

namespace {

// Without an answer the dispatcher never called back, so the line reports the request as
// unhandled. Otherwise the answer's JSON text is placed under ok or err.
std::string answer_line(const std::optional<quillsum::Answer>& answer) {
  if (!answer) return R"({"unhandled":true})";
  return (answer->ok ? R"({"ok":)" : R"({"err":)") + answer->json + "}";
}

}  // namespace

int main() {
  std::optional<int> exit_code;
  // The exit hook only records the code. The loop checks it after printing, so a quit's answer
  // line is written before the program returns.
  quillsum::SystemPlatform platform([&exit_code](int code) { exit_code = code; });

  std::string line;
  while (std::getline(std::cin, line)) {
    auto request = quillsum::parse_request(line);
    // Input that is not JSON, is not an object, or has no string cmd gets the bad request line,
    // and reading goes on.
    if (!request || !request->contains("cmd") || !(*request)["cmd"].is_string()) {
      std::cout << R"({"err":"bad request"})" << std::endl;
      continue;
    }
    nlohmann::json args = nlohmann::json::object();
    // A request without args is dispatched with an empty object.
    if (request->contains("args")) args = std::move((*request)["args"]);
    std::optional<quillsum::Answer> answer;
    quillsum::dispatch_command({(*request)["cmd"].get<std::string>(), std::move(args), platform,
                                [&answer](quillsum::Answer given) { answer = std::move(given); }});
    // The answer is read as soon as dispatch_command returns, so only a callback made during that
    // call is reported; otherwise the line says unhandled.
    std::cout << answer_line(answer) << std::endl;
    if (exit_code) return *exit_code;
  }
  return 0;
}
