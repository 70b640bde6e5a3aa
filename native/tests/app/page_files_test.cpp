/*
 * Tests PageFiles, which is built from the embedded page's stored entries and looked up by exact
 * path key. A lookup gives the decompressed bytes, or nothing when the key is unknown or the
 * stored bytes do not decompress. The results are compared with the built files in PAGE_DIR. The
 * tests also check the quoted SHA-256 hash of the script and the content type chosen from a file
 * extension.
 */
#include "app/page_files.hpp"

#include <fstream>
#include <iterator>

#include <glib.h>
#include <gtest/gtest.h>

namespace quillsum {
namespace {

// An unreadable or absent file gives an empty string, which is why the lookup result is also
// checked to be non-empty.
std::string built_file(const char* name) {
  std::ifstream in(std::string(PAGE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PageFiles, ExactKeysGiveThePageFilesByteForByte) {
  const PageFiles pages(embedded_page);
  for (const char* name : {"index.html", "app.js", "app.css"}) {
    const auto plain = pages.lookup(std::string("/") + name);
    ASSERT_TRUE(plain.has_value()) << name;
    EXPECT_EQ(*plain, built_file(name)) << name;
    EXPECT_FALSE(plain->empty()) << name;
  }
}

TEST(PageFiles, OtherKeysGiveNothing) {
  const PageFiles pages(embedded_page);
  // Matching is exact: case, a trailing space, a doubled slash, a query and a missing leading
  // slash all miss.
  for (const char* key : {"index.html", "/Index.html", "/APP.JS", "/app.js ", "/favicon.ico", "",
                          "/", "//index.html", "/index.html?x"}) {
    EXPECT_FALSE(pages.lookup(key).has_value()) << key;
  }
}

TEST(PageFiles, StoredBytesThatDoNotDecompressGiveNothing) {
  const unsigned char garbage[] = {0xff, 0xff, 0xff, 0x00, 0x13};
  const unsigned char truncated[] = {0x1b};
  // Two entries whose bytes fail to decompress; a failed decompression must give an empty result,
  // not partial bytes.
  const PageFileEntry entries[] = {{"/bad", garbage, sizeof garbage},
                                   {"/short", truncated, sizeof truncated}};
  const EmbeddedPage page{entries, "", {}};
  const PageFiles pages(page);
  EXPECT_FALSE(pages.lookup("/bad").has_value());
  EXPECT_FALSE(pages.lookup("/short").has_value());
}

TEST(PageFiles, ScriptHashIsTheQuotedSha256OfThePageScript) {
  const PageFiles pages(embedded_page);
  const auto script = pages.lookup("/app.js");
  ASSERT_TRUE(script.has_value());
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script->data()),
                    static_cast<gssize>(script->size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  // The expected value has the form of a Content-Security-Policy hash source: 'sha256-' and the
  // Base64 digest, then a closing quote.
  const std::string expected = std::string("'sha256-") + base64 + "'";
  g_free(base64);

  EXPECT_EQ(pages.script_hash(), expected);
  // A 32-byte digest is 44 Base64 characters, plus 8 for 'sha256- and 1 for the closing quote: 53.
  EXPECT_EQ(pages.script_hash().size(), 53u);
}

TEST(PageFiles, ContentTypesFollowTheExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/app.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/app.css"), "text/css");
}

}  // namespace
}  // namespace quillsum
