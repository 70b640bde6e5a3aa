/*
 * Computes 32-bit FNV-1a over bytes, and parses the page's 8-digit lower-case hexadecimal form of
 * such a hash.
 */
#include "commands/content_hash.hpp"

namespace quillsum {

namespace {

constexpr std::uint32_t kOffsetBasis = 0x811c9dc5;
constexpr std::uint32_t kPrime = 0x01000193;
constexpr std::size_t kDigits = 8;

}  // namespace

std::uint32_t fnv1a_32(std::string_view bytes) {
  std::uint32_t hash = kOffsetBasis;
  for (const char byte : bytes) {
    // The cast to unsigned char makes bytes above 0x7f mix in as 128–255 rather than sign-extended
    // values. The multiplication wraps modulo 2^32.
    hash ^= static_cast<unsigned char>(byte);
    hash *= kPrime;
  }
  return hash;
}

std::optional<std::uint32_t> parse_content_hash(std::string_view digits) {
  if (digits.size() != kDigits) return std::nullopt;
  std::uint32_t hash = 0;
  for (const char c : digits) {
    // Only lower-case digits count, so "DEADBEEF" gives nothing. Eight digits of four bits fill
    // exactly 32 bits, so no shift drops a digit.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    hash = hash << 4 | static_cast<std::uint32_t>(digit);
  }
  return hash;
}

}  // namespace quillsum
