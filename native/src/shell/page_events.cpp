// Calls into the page: function arguments travel as call arguments, never as script text.
// A page event comes to the page behind every key the window gave the view before it: the view
// hands its web process one key at a time, so a call sent at once would overtake the keys it
// still holds.
#include <chrono>
#include <memory>
#include <string>

#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

constexpr const char* emit_body = "return __QUILLSUM_EMIT__(event, JSON.parse(payload));";
// "taken" once the page has had the mark, else how many keys it has had.
constexpr const char* mark_body =
    "const [marks, keys] = __QUILLSUM_INPUT__(); return marks >= Number(mark) ? 'taken' : "
    "String(keys);";
constexpr unsigned mark_poll_ms = 10;
// A page that answers, takes no key and has not had the mark for this long has lost it.
constexpr auto mark_lost_after = std::chrono::seconds(3);

void page_call_finished(GObject* view, GAsyncResult* result, gpointer data) noexcept {
  const std::unique_ptr<PageCallDone> done(static_cast<PageCallDone*>(data));
  GError* raw_error = nullptr;
  const auto value = adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (!*done) return;
  if (!value) return (*done)(Error{error ? error->message : "no answer from the page"});
  const GCharPtr text(jsc_value_to_string(value.get()));
  (*done)(std::string(text ? text.get() : "null"));
}

// A key press no keyboard gives, F24 with Meta and no key code (the page's script object knows
// it), handed to the view as its own key events are, so it queues behind them.
void press_mark(WebKitWebView* view) {
  GtkWidget* widget = GTK_WIDGET(view);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return;
  const GOwned<GdkEvent, gdk_event_free> event(gdk_event_new(GDK_KEY_PRESS));
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = GDK_KEY_F24;
  event->key.state = GDK_META_MASK;
  event->key.hardware_keycode = 0;
  gdk_event_set_device(
      event.get(),
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(widget))));
  gtk_widget_event(widget, event.get());
}

// Waits for the page to have had mark `mark` of page load `load`, then runs `then`.
struct MarkWait {
  ShellState& state;
  unsigned load;
  unsigned mark;
  std::function<void()> then;
  std::string keys{};
  std::chrono::steady_clock::time_point progress = std::chrono::steady_clock::now();
};

void ask_for_mark(const std::shared_ptr<MarkWait>& wait);

void ask_again_soon(const std::shared_ptr<MarkWait>& wait) {
  g_timeout_add_once(
      mark_poll_ms,
      [](gpointer data) noexcept {
        const std::unique_ptr<std::shared_ptr<MarkWait>> again(
            static_cast<std::shared_ptr<MarkWait>*>(data));
        ask_for_mark(*again);
      },
      new std::shared_ptr<MarkWait>(wait));
}

// A page that does not answer, or another page, never gets the event.
void ask_for_mark(const std::shared_ptr<MarkWait>& wait) {
  if (!wait->state.view || wait->state.marks.load != wait->load) return;
  const std::string mark = std::to_string(wait->mark);
  call_page_function(wait->state.view, mark_body, {{"mark", mark}},
                     [wait](const Result<std::string>& answer) {
                       if (!answer) return;
                       if (answer.value() == "taken") return wait->then();
                       const auto now = std::chrono::steady_clock::now();
                       if (answer.value() != wait->keys) {
                         wait->keys = answer.value();
                         wait->progress = now;
                       } else if (now - wait->progress >= mark_lost_after) {
                         return wait->then();
                       }
                       ask_again_soon(wait);
                     });
}

}  // namespace

void forget_marks(ShellState& state) {
  ++state.marks.load;
  state.marks.sent = 0;
}

void call_page_function(WebKitWebView* view, const char* body,
                        std::initializer_list<PageArgument> arguments, PageCallDone done) {
  GVariantDict dict;
  g_variant_dict_init(&dict, nullptr);
  for (const auto& [name, value] : arguments) {
    g_variant_dict_insert_value(&dict, name,
                                g_variant_new_take_string(g_strndup(value.data(), value.size())));
  }
  webkit_web_view_call_async_javascript_function(view, body, -1, g_variant_dict_end(&dict), nullptr,
                                                 nullptr, nullptr, page_call_finished,
                                                 new PageCallDone(std::move(done)));
}

Result<void> emit_page_event(ShellState& state, std::string_view name,
                             std::string_view payload_json, std::function<void(bool)> heard) {
  if (!state.view) return Error{"no page to send the event to"};
  press_mark(state.view);
  auto send = [&state, name = std::string(name), payload = std::string(payload_json),
               heard = std::move(heard)] {
    // The page answers how many listeners had the event.
    call_page_function(state.view, emit_body, {{"event", name}, {"payload", payload}},
                       [heard](const Result<std::string>& listeners) {
                         if (heard) heard(listeners && listeners.value() != "0");
                       });
  };
  ask_for_mark(std::make_shared<MarkWait>(MarkWait{.state = state,
                                                   .load = state.marks.load,
                                                   .mark = ++state.marks.sent,
                                                   .then = std::move(send)}));
  return {};
}

}  // namespace quillsum
