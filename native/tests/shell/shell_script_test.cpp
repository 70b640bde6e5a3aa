#include "shell/shell_script.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <nlohmann/json.hpp>

#include "shell/gobject_ptr.hpp"

namespace quillsum {
namespace {

using nlohmann::json;

constexpr std::string_view kToken = "0f5c6f0e-token";

// The injected script in a bare JavaScript context whose message handler keeps what is posted.
class ShellScriptTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    run(R"js(
      var window = globalThis;
      var posted = [];
      var keyListeners = [];
      window.addEventListener = (type, listener, capture) => {
        if (type === 'keydown' && capture) keyListeners.push(listener);
      };
      // A key event as the page's listeners see it after the script object's: passed on or not.
      var press = (keyCode, metaKey, code) => {
        let passed = true;
        const event = { keyCode, metaKey, code, stopImmediatePropagation: () => { passed = false; },
                        preventDefault: () => {} };
        for (const listener of keyListeners) listener(event);
        return passed;
      };
      window.webkit = { messageHandlers: { quillsum: { postMessage: (text) => {
        posted.push(text);
        return new Promise(() => {});
      } } } };
    )js");
    // Without the string method, the script's own replacement does the work.
    if (!GetParam()) run("delete String.prototype.toWellFormed;");
    run(injected_shell_script(kToken));
  }

  std::string run(const std::string& code) {
    const auto value = adopt(jsc_context_evaluate(context_.get(), code.c_str(), -1));
    if (JSCException* exception = jsc_context_get_exception(context_.get())) {
      ADD_FAILURE() << jsc_exception_get_message(exception) << " in " << code;
      jsc_context_clear_exception(context_.get());
      return "";
    }
    const GCharPtr text(jsc_value_to_string(value.get()));
    return text ? text.get() : "";
  }

  // What the page's call posts, read as the host reads it, without the frame token.
  json posted_by(const std::string& call) {
    json request = json::parse(run(call + "; posted.pop()"));
    EXPECT_TRUE(from_main_frame(request, kToken));
    request.erase("frame");
    return request;
  }

  GObjectPtr<JSCContext> context_ = adopt(jsc_context_new());
};

TEST_P(ShellScriptTest, LoneSurrogatesTravelAsReplacementCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {R"('a\uD83Db')", "a\uFFFDb"},
      {R"('\uDC00')", "\uFFFD"},
      {R"('x\uD83D')", "x\uFFFD"},
      {R"('\uD83D\uDE00')", "\U0001F600"},
      {R"('\uD83D\uD83D\uDE00')", "\uFFFD\U0001F600"},
      {R"('\uDE00\uD83D')", "\uFFFD\uFFFD"},
      {R"('plain')", "plain"},
  };
  for (const auto& [literal, text] : cases) {
    const std::string value = literal;
    const json command = posted_by("window.__QUILLSUM__.invoke('write_note', { text: " + value +
                                   ", list: [{ inner: " + value + " }] })");
    EXPECT_EQ(command, json({{"command", "write_note"},
                             {"args", {{"text", text}, {"list", {{{"inner", text}}}}}}}))
        << literal;
    const json dialog =
        posted_by("window.__QUILLSUM__.dialog.save({ defaultPath: " + value + " })");
    EXPECT_EQ(dialog, json({{"operation", "dialog.save"}, {"args", {{"defaultPath", text}}}}))
        << literal;
  }
}

TEST_P(ShellScriptTest, PostsEachCallToTheBridgeHandler) {
  EXPECT_EQ(posted_by("window.__QUILLSUM__.invoke('quit')"),
            json({{"command", "quit"}, {"args", json::object()}}));
}

// A frame without the script object posts to the handler straight, without the token; a page
// event reports how many listeners had it (none here), so the host knows whether the page
// took a close.
TEST_P(ShellScriptTest, OnlyTheMainFramesRequestsCarryItsToken) {
  const json own = json::parse(run("window.__QUILLSUM__.invoke('quit'); posted.pop()"));
  EXPECT_TRUE(from_main_frame(own, kToken));
  EXPECT_FALSE(from_main_frame(own, "another-token"));
  EXPECT_FALSE(from_main_frame(own, ""));
  for (const auto& other : {json({{"command", "quit"}}), json({{"command", "quit"}, {"frame", 7}}),
                            json({{"command", "quit"}, {"frame", ""}})}) {
    EXPECT_FALSE(from_main_frame(other, kToken)) << other.dump();
  }
  EXPECT_EQ(run("__QUILLSUM_EMIT__('close-requested', null)"), "0");
}

// The host's mark behind the keys is counted and kept from the page; every other key goes on,
// F24 from a keyboard (with a key code) and Meta with other keys among them.
TEST_P(ShellScriptTest, CountsTheHostsMarksApartFromTheKeys) {
  EXPECT_EQ(run("String(__QUILLSUM_INPUT__())"), "0,0");
  const std::pair<const char*, bool> cases[] = {
      {"press(65, false, 'KeyA')", true},        {"press(135, true, 'Unidentified')", false},
      {"press(135, true, 'F24')", true},         {"press(135, false, 'Unidentified')", true},
      {"press(65, true, 'Unidentified')", true}, {"press(135, true, 'Unidentified')", false},
  };
  for (const auto& [call, passed] : cases) EXPECT_EQ(run(call), passed ? "true" : "false") << call;
  EXPECT_EQ(run("String(__QUILLSUM_INPUT__())"), "2,4");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutToWellFormed, ShellScriptTest, ::testing::Bool());

}  // namespace
}  // namespace quillsum
