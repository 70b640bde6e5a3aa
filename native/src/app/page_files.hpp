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

// The origins of the two exchange-rate services the page is built to ask.
struct RateOrigins {
  std::string_view fiat;
  std::string_view crypto;
};

struct EmbeddedPage {
  std::span<const PageFileEntry> files;
  std::string_view script_hash;  // "'sha256-…'" of the plain page script
  RateOrigins rate_origins;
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

  const RateOrigins& rate_origins() const { return page_.rate_origins; }

 private:
  const EmbeddedPage& page_;
};

// The content type that follows from a key's extension.
std::string_view content_type_for(std::string_view key);

}  // namespace quillsum
