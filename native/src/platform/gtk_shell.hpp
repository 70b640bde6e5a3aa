#pragma once
// The GTK/WebKitGTK shell: one window with the web view, the page served from the program's
// own origin, the command bridge, page events and the native dialogs.
#include <memory>
#include <optional>

#include "app/app_config.hpp"
#include "app/close_guard.hpp"
#include "commands/dispatch.hpp"
#include "platform/platform.hpp"
#include "result.hpp"

namespace quillsum {

using SetupHook = Result<void> (*)(Platform& app);
using WindowEventHandler = void (*)(PageEvents& window, const WindowEvent& event);
using CommandHandler = bool (*)(CommandRequest request);

// How the dialog service answers: with the native dialogs, or, in the automation build,
// from the queue the page holds in window.__testDialogs.
enum class DialogAnswers { native, test_queue };

class Shell {
 public:
  virtual ~Shell() = default;
  // Takes over the calling thread and ends the process when the loop ends.
  [[noreturn]] virtual void run() = 0;
};

// Ends the event loop; the process then ends with this code.
void end_shell_loop(int code);

class ShellBuilder {
 public:
  // The platform the commands and the setup hook see; its exit request is end_shell_loop.
  explicit ShellBuilder(Platform& app) : app_(app) {}

  ShellBuilder& register_dialogs(DialogAnswers answers);
  ShellBuilder& setup(SetupHook hook);
  ShellBuilder& on_window_event(WindowEventHandler handler);
  ShellBuilder& invoke_handler(CommandHandler handler);
  ShellBuilder& allow_automation();

  Result<std::unique_ptr<Shell>> build(AppConfig config);

 private:
  Platform& app_;
  std::optional<DialogAnswers> dialogs_;  // none: no dialog service
  SetupHook setup_ = nullptr;
  WindowEventHandler window_event_ = nullptr;
  CommandHandler command_ = nullptr;
  bool automation_ = false;
};

}  // namespace quillsum
