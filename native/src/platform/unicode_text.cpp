#include "platform/unicode_text.hpp"

#include <memory>

#include <glib.h>

namespace quillsum {

namespace {

using OwnedText = std::unique_ptr<gchar, decltype(&g_free)>;

std::string take(gchar* mapped) {
  const OwnedText owner(mapped, g_free);
  return owner ? std::string(owner.get()) : std::string();
}

}  // namespace

bool is_unicode_space(char32_t c) { return g_unichar_isspace(static_cast<gunichar>(c)); }

std::string to_upper_full(std::string_view utf8) {
  return take(g_utf8_strup(utf8.data(), static_cast<gssize>(utf8.size())));
}

std::string to_lower_full(std::string_view utf8) {
  return take(g_utf8_strdown(utf8.data(), static_cast<gssize>(utf8.size())));
}

}  // namespace quillsum
