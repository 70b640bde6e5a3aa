// The dialog service: question or message, open file or folder, save. The automation build
// answers from the page's window.__testDialogs queue instead and notes each request in
// window.__testDialogsAsked.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/folders.hpp"
#include "shell/dialog_answer.hpp"
#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

using nlohmann::json;

std::string text_of(const json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_of(const json& args, const char* key) {
  const auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

struct PendingDialog {
  std::shared_ptr<BridgeReply> reply;
  bool multiple = false;
};

// The pending answer lives as long as the dialog's response handler, so a dialog that goes
// away unanswered frees it too.
void on_response(gpointer dialog, GCallback answered, PendingDialog pending) {
  g_signal_connect_data(
      dialog, "response", answered, new PendingDialog(std::move(pending)),
      [](gpointer data, GClosure*) { delete static_cast<PendingDialog*>(data); }, GConnectFlags{});
}

void message_answered(GtkDialog* dialog, gint response, gpointer data) noexcept {
  const auto& pending = *static_cast<PendingDialog*>(data);
  pending.reply->succeed(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK ? "true"
                                                                                     : "false");
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A question shows the page's labels and answers Enter with its default button; GTK's dialog
// moves the focus there when it maps.
void add_question_buttons(GtkDialog* dialog, const json& args) {
  const QuestionButtons buttons = question_buttons(args);
  gtk_dialog_add_buttons(dialog, buttons.no.c_str(), GTK_RESPONSE_NO, buttons.yes.c_str(),
                         GTK_RESPONSE_YES, nullptr);
  gtk_dialog_set_default_response(dialog,
                                  buttons.yes_is_default ? GTK_RESPONSE_YES : GTK_RESPONSE_NO);
}

void show_message(ShellState& state, const json& args, std::shared_ptr<BridgeReply> reply) {
  const bool yes_no = text_of(args, "buttons") == "YesNo";
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(state.window),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(text_of(args, "kind")), yes_no ? GTK_BUTTONS_NONE : GTK_BUTTONS_OK, "%s",
      text_of(args, "message").c_str());
  if (yes_no) add_question_buttons(GTK_DIALOG(dialog), args);
  gtk_window_set_title(GTK_WINDOW(dialog), text_of(args, "title").c_str());
  on_response(dialog, G_CALLBACK(message_answered), {std::move(reply)});
  gtk_widget_show(dialog);
}

void add_filters(GtkFileChooser* chooser, const json& args) {
  const auto filters = args.find("filters");
  if (filters == args.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_of(entry, "name").c_str());
    if (const auto extensions = entry.find("extensions");
        extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (extension.is_string()) {
          gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
        }
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

void free_file_names(GSList* names) { g_slist_free_full(names, g_free); }

void chooser_answered(GtkNativeDialog* dialog, gint response, gpointer data) noexcept {
  const auto& pending = *static_cast<PendingDialog*>(data);
  const bool accepted = response == GTK_RESPONSE_ACCEPT;
  std::vector<std::string> paths;
  if (accepted) {
    const GOwned<GSList, free_file_names> files(
        gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)));
    for (GSList* file = files.get(); file; file = file->next) {
      paths.emplace_back(static_cast<char*>(file->data));
    }
  }
  pending.reply->settle(chosen_paths_answer(accepted, paths, pending.multiple));
  g_object_unref(dialog);  // the reference show_chooser made; the pending answer goes with it
}

// Opens the chooser at the page's default path: a folder, the file to save as, or the file to pick.
// Without a folder in it, the chooser starts in the user's documents, never in the working folder.
void start_at(GtkFileChooser* chooser, const std::filesystem::path& start, bool save) {
  if (!start.has_parent_path()) {
    gtk_file_chooser_set_current_folder(chooser, user_files_folder().c_str());
  }
  if (start.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(start, error)) {
    gtk_file_chooser_set_current_folder(chooser, start.c_str());
  } else if (save) {
    if (start.has_parent_path()) {
      gtk_file_chooser_set_current_folder(chooser, start.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(chooser, start.filename().c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, start.c_str());
  }
}

void show_chooser(ShellState& state, bool save, const json& args,
                  std::shared_ptr<BridgeReply> reply) {
  const bool directory = !save && flag_of(args, "directory");
  const GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      text_of(args, "title").c_str(), GTK_WINDOW(state.window), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  const bool multiple = !save && flag_of(args, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, save);
  add_filters(chooser, args);

  start_at(chooser, text_of(args, "defaultPath"), save);
  on_response(dialog, G_CALLBACK(chooser_answered), {std::move(reply), multiple});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

constexpr const char* queue_body = R"js(
  (window.__testDialogsAsked ??= []).push({ operation, args: JSON.parse(args) });
  const queue = window.__testDialogs;
  return JSON.stringify(Array.isArray(queue) && queue.length ? queue.shift() : null);
)js";

void answer_from_queue(ShellState& state, std::string_view operation, const json& args,
                       std::shared_ptr<BridgeReply> reply) {
  call_page_function(state.view, queue_body, {{"operation", operation}, {"args", args.dump()}},
                     [reply](const Result<std::string>& answer) { reply->settle(answer); });
}

}  // namespace

void run_dialog(ShellState& state, std::string_view operation, const json& args,
                std::shared_ptr<BridgeReply> reply) {
  if (state.options.dialogs == DialogAnswers::test_queue) {
    return answer_from_queue(state, operation, args, std::move(reply));
  }
  if (operation == "dialog.message") return show_message(state, args, std::move(reply));
  if (operation == "dialog.open") return show_chooser(state, false, args, std::move(reply));
  if (operation == "dialog.save") return show_chooser(state, true, args, std::move(reply));
  reply->fail(std::string(operation) + " not allowed");
}

}  // namespace quillsum
