// Printing: the sheet prints on A4 with 16 mm margins on every page. WebKitGTK repeats neither a
// block's padding at page breaks nor the CSS page margins, so the margins come from the page setup.
#include <filesystem>
#include <string>

#include "platform/folders.hpp"
#include "platform/glib_owned.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/shell_state.hpp"

namespace quillsum {
namespace {

constexpr double margin_mm = 16;

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) noexcept {
  const auto setup = adopt(gtk_page_setup_new());
  const GOwned<GtkPaperSize, gtk_paper_size_free> a4(gtk_paper_size_new(GTK_PAPER_NAME_A4));
  gtk_page_setup_set_paper_size(setup.get(), a4.get());
  gtk_page_setup_set_top_margin(setup.get(), margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), margin_mm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), margin_mm, GTK_UNIT_MM);
  webkit_print_operation_set_page_setup(operation, setup.get());
  // "Print to file" writes into the user's documents, not into the working folder.
  const auto settings = adopt(gtk_print_settings_new());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_DIR,
                         user_files_folder().c_str());
  // The page titles itself after the note as it prints: that is the PDF's name to propose.
  if (const char* title = webkit_web_view_get_title(view); title && *title) {
    const std::filesystem::path name(std::string(title) + ".pdf");
    const auto path = user_files_folder() / name.filename();
    const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (uri) gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  }
  webkit_print_operation_set_print_settings(operation, settings.get());
  return FALSE;  // the web view's own handler shows the print dialog
}

}  // namespace

void print_on_a4(ShellState& state) {
  g_signal_connect(state.view, "print", G_CALLBACK(on_print), nullptr);
}

}  // namespace quillsum
