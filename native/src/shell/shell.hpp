#pragma once
// The GTK/WebKitGTK shell: one window with the web view, the page served from the program's
// own origin, the command bridge, page events and the native dialogs.
#include <memory>

#include "app/app_config.hpp"
#include "app/close_guard.hpp"
#include "commands/dispatch.hpp"
#include "platform/platform.hpp"
#include "result.hpp"

namespace quillsum {

using SetupHook = Result<void>(Platform& platform);
using WindowEventHandler = void(PageEvents& window, const WindowEvent& event);
using CommandHandler = bool(CommandRequest request);

// How the dialog service answers: with the native dialogs, or, in the automation build,
// from the queue the page holds in window.__testDialogs.
enum class DialogAnswers { native, test_queue };

// What the program hands the shell. The hooks are references, so none can be left out.
struct ShellOptions {
  Platform& platform;  // what the commands and the setup hook see; its exit request ends the loop
  SetupHook& setup;    // runs once the window shows, before the page's first request
  WindowEventHandler& on_window_event;
  CommandHandler& on_command;
  DialogAnswers dialogs = DialogAnswers::native;
  bool automation = false;  // hand the main view to a WebDriver session
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Takes over the calling thread and ends the process when the loop ends.
  [[noreturn]] virtual void run() = 0;
};

// Ends the event loop; the process then ends with this code.
void end_shell_loop(int code);

// The window with its web view, ready to run; fails when there is no display.
Result<std::unique_ptr<Shell>> make_shell(const ShellOptions& options, AppConfig config);

}  // namespace quillsum
