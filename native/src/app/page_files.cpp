/*
 * Finds the embedded page files by exact key and brotli-decompresses them anew on each lookup. It
 * also maps a key's extension to a content type.
 */
#include "app/page_files.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <brotli/decode.h>

namespace quillsum {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

std::optional<std::string> decompress(const unsigned char* stored, std::size_t length) {
  // The unique_ptr destroys the decoder on every return path, including a failed decode.
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string plain;
  std::array<unsigned char, 16384> chunk;
  const unsigned char* next_in = stored;
  std::size_t available_in = length;
  // All input is supplied at once. Only NEEDS_MORE_OUTPUT loops for another 16 KiB chunk, so
  // truncated input (NEEDS_MORE_INPUT) or an error yields nothing.
  for (;;) {
    unsigned char* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    // chunk.size() - available_out is the number of bytes this call wrote; it can be zero.
    plain.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return plain;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

const std::pair<std::string_view, std::string_view> content_types[] = {
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".css", "text/css"},
};

}  // namespace

std::optional<std::string> PageFiles::lookup(std::string_view key) const {
  const auto entry = std::ranges::find(page_.files, key, &PageFileEntry::key);
  if (entry == page_.files.end()) return std::nullopt;
  return decompress(entry->stored, entry->stored_length);
}

std::string_view content_type_for(std::string_view key) {
  // The first matching suffix wins. "/index.html" gives text/html, while "/app.map" falls through
  // to application/octet-stream.
  for (const auto& [extension, type] : content_types) {
    if (key.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace quillsum
