/*
 * Builds the exact compact JSON text of each answer record. append_json_string escapes text,
 * append_object writes an object's members in the order given, and array_json joins records into
 * an array. Each to_json starts from an empty string and appends through these helpers. A note too
 * large to read is written in the same form as its listing entry.
 */
#include "commands/json_answers.hpp"

#include <initializer_list>
#include <utility>
#include <variant>

namespace quillsum {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Escapes of the characters below U+0020 that have a short form.
char short_escape(unsigned char c) {
  switch (c) {
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

template <typename Record, typename Writer>
std::string array_json(const std::vector<Record>& records, Writer write) {
  std::string out = "[";
  for (const Record& record : records) {
    // The text starts as "[" of size 1, so only the records after the first get a leading comma.
    if (out.size() > 1) out += ',';
    write(out, record);
  }
  out += ']';
  return out;
}

// A member's value: a JSON string (null when absent) or a number.
using MemberValue = std::variant<std::optional<std::string_view>, std::uint64_t>;

// Appends a compact object with its members in the order given.
void append_object(std::string& out,
                   std::initializer_list<std::pair<std::string_view, MemberValue>> members) {
  out += '{';
  for (const auto& [key, value] : members) {
    // A '{' can only be the object's own opening brace, because a written value ends in a
    // quotation mark, a digit or "null"; so the first member gets no comma.
    if (out.back() != '{') out += ',';
    append_json_string(out, key);
    out += ':';
    if (const auto* number = std::get_if<std::uint64_t>(&value)) {
      out += std::to_string(*number);
    } else if (const auto& text = std::get<std::optional<std::string_view>>(value)) {
      append_json_string(out, *text);
    } else {
      out += "null";
    }
  }
  out += '}';
}

void note_file_meta_json(std::string& out, const NoteFileMeta& meta) {
  // Without a size the member is left out entirely rather than written as null.
  if (meta.size) {
    append_object(out, {{"name", meta.name}, {"modified", meta.modified}, {"size", *meta.size}});
  } else {
    append_object(out, {{"name", meta.name}, {"modified", meta.modified}});
  }
}

// A file too large to read is answered as its listing entry: the page learns its size, not its text.
void note_file_json(std::string& out, const NoteFile& note) {
  if (note.too_large) {
    // The size goes into the size member and the empty text is not written, so the page sees
    // {"name","modified","size"}.
    note_file_meta_json(out, {note.name, note.modified, note.too_large});
  } else {
    append_object(out, {{"name", note.name}, {"text", note.text}, {"modified", note.modified}});
  }
}

bool needs_escape(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

}  // namespace

// Runs of characters that need no escape are copied whole: note texts and listings are long.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    // The unescaped run before this character is copied in one go. Example: for a"b, "a" is copied
    // here, then \" is added and plain becomes 2; the final append copies "b".
    out.append(text, plain, i - plain);
    plain = i + 1;
    out += '\\';
    if (c == '"' || c == '\\') {
      out += static_cast<char>(c);
    } else if (const char letter = short_escape(c)) {
      out += letter;
    } else {
      out += "u00";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0xF];
    }
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string to_json(const NoteFile& note) {
  std::string out;
  note_file_json(out, note);
  return out;
}

std::string to_json(const NoteFileMeta& meta) {
  std::string out;
  note_file_meta_json(out, meta);
  return out;
}

std::string to_json(const std::vector<NoteFile>& notes) {
  return array_json(notes, note_file_json);
}

std::string to_json(const std::vector<NoteFileMeta>& metas) {
  return array_json(metas, note_file_meta_json);
}

std::string to_json(const MetaRound& round) {
  return "{\"token\":" + std::to_string(round.token) +
         ",\"files\":" + (round.files ? to_json(*round.files) : "null") + "}";
}

std::string to_json(const LoadConfigAnswer& answer) {
  // These optional strings are turned into string_views so that append_object writes null for a
  // missing value.
  std::optional<std::string_view> settings;
  if (answer.settings) settings = *answer.settings;
  std::optional<std::string_view> home;
  if (answer.home_dir) home = *answer.home_dir;
  std::string out;
  append_object(out,
                {{"settings", settings}, {"defaultDir", answer.default_dir}, {"homeDir", home}});
  return out;
}

std::string to_json(std::string_view text) { return json_string(text); }

}  // namespace quillsum
