#pragma once
// The shell's script object, injected at document start into the main frame only:
// window.__QUILLSUM__ with the command bridge (invoke), page events (event.listen) and the
// dialog service (dialog.*), and the count of the keys and the host's marks behind them. Every request carries the main frame's token, which no other frame
// knows, so the bridge can answer the main frame only.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/json_answers.hpp"

namespace quillsum {

// The script message handler the bridge registers and the script posts to.
inline constexpr std::string_view bridge_handler_name = "quillsum";

// A function of the handler's name and the frame token, both given as JSON strings.
// Half a surrogate pair has no UTF-8 form, so every string the page sends carries U+FFFD instead.
inline constexpr std::string_view shell_script = R"js((handlerName, frame) => {
  const handler = window.webkit.messageHandlers[handlerName];
  const toWellFormed = String.prototype.toWellFormed;
  const wellFormed = toWellFormed
    ? (text) => toWellFormed.call(text)
    : (text) =>
        text.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g, (units) =>
          units.length === 2 ? units : '\uFFFD');
  const sendable = (key, value) => (typeof value === 'string' ? wellFormed(value) : value);
  const post = (message) =>
    handler.postMessage(JSON.stringify({ ...message, frame }, sendable)).then((reply) => {
      const [ok, value] = JSON.parse(reply);
      if (ok) return value;
      throw value;
    });
  const listeners = new Map();
  const emit = (event, payload) => {
    const called = [...(listeners.get(event) ?? [])];
    for (const listener of called) {
      try {
        listener({ event, payload });
      } catch (error) {
        console.error(error);
      }
    }
    return called.length;
  };
  const listen = async (event, listener) => {
    await post({ operation: 'event.listen', args: { event } });
    if (!listeners.has(event)) listeners.set(event, []);
    listeners.get(event).push(listener);
    return () => {
      const list = listeners.get(event);
      const at = list.indexOf(listener);
      if (at >= 0) list.splice(at, 1);
    };
  };
  const dialog = (operation) => (args = {}) => post({ operation, args });
  // The host's mark behind the keys it gave the view (F24 with Meta and no key code, which no
  // keyboard sends): counted here and never seen by the page, as are the keys before it.
  const taken = { marks: 0, keys: 0 };
  window.addEventListener('keydown', (event) => {
    if (event.keyCode !== 135 || !event.metaKey || event.code !== 'Unidentified') {
      taken.keys += 1;
      return;
    }
    event.stopImmediatePropagation();
    event.preventDefault();
    taken.marks += 1;
  }, true);
  Object.defineProperty(window, '__QUILLSUM_INPUT__', { value: () => [taken.marks, taken.keys] });
  Object.defineProperty(window, '__QUILLSUM_EMIT__', { value: emit });
  Object.defineProperty(window, '__QUILLSUM__', {
    value: {
      invoke: (command, args = {}) => post({ command, args }),
      event: { listen },
      dialog: {
        ask: (message, options = {}) => dialog('dialog.message')({ ...options, message, buttons: 'YesNo' }),
        message: (message, options = {}) => dialog('dialog.message')({ ...options, message, buttons: 'Ok' }),
        open: dialog('dialog.open'),
        save: dialog('dialog.save'),
      },
    },
  });
})js";

// A script that calls `function` with one argument written as JSON.
inline std::string script_call(std::string_view function, std::string_view json_argument) {
  return "(" + std::string(function) + ")(" + std::string(json_argument) + ");";
}

// The script as injected: the function above, called with the handler's name and the token.
inline std::string injected_shell_script(std::string_view frame_token) {
  return script_call(shell_script,
                     json_string(bridge_handler_name) + "," + json_string(frame_token));
}

// Whether a request came from the main frame's script object.
inline bool from_main_frame(const nlohmann::json& request, std::string_view frame_token) {
  const auto frame = request.find("frame");
  return !frame_token.empty() && frame != request.end() && frame->is_string() &&
         frame->get_ref<const std::string&>() == frame_token;
}

// A function of the rate services' bases; injected after the script object, and only when the
// automation build points the page at stand-in services.
inline constexpr std::string_view rate_services_script = R"js((bases) => {
  Object.defineProperty(window.__QUILLSUM__, 'rateServices', { value: Object.freeze(bases) });
})js";

}  // namespace quillsum
