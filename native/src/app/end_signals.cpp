/*
 * A first end signal requests a held close and sets an exit deadline. A close that is not held, or
 * any later signal, exits at once.
 */
#include "app/end_signals.hpp"

namespace quillsum {

void EndSignals::on_signal(int signal) {
  const int code = signal_exit_code(signal);
  if (closing_) return actions_.exit(code);
  closing_ = true;
  if (!actions_.request_close()) return actions_.exit(code);
  actions_.after(kEndSignalDeadlineMs, [this, code] { actions_.exit(code); });
}

}  // namespace quillsum
