#pragma once
// The page's three files, compiled in brotli-compressed, and the page script's policy hash.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillsum {

struct PageFileEntry {
  std::string_view key;  // "/" and the file name
  const unsigned char* stored;
  std::size_t stored_length;
};

struct EmbeddedPage {
  std::span<const PageFileEntry> files;
  std::string_view script_hash;                    // "'sha256-…'" of the plain page script
  std::span<const std::string_view> rate_origins;  // origins of the exchange-rate services
};

// Generated at build time from src/ (page_data.cpp).
extern const EmbeddedPage embedded_page;

class PageFiles {
 public:
  explicit PageFiles(const EmbeddedPage& page) : page_(page) {}

  // The plain content for an exact key, decompressed afresh; nothing for any other key
  // or for stored bytes that do not decompress.
  std::optional<std::string> lookup(std::string_view key) const;

  // The page script's hash; the one script source every page skeleton adds to its policy.
  std::string_view script_hash() const { return page_.script_hash; }

  std::span<const std::string_view> rate_origins() const { return page_.rate_origins; }

 private:
  const EmbeddedPage& page_;
};

// The content type that follows from a key's extension.
std::string_view content_type_for(std::string_view key);

}  // namespace quillsum
