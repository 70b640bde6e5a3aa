#include "commands/json_answers.hpp"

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

void append_member(std::string& out, std::string_view key) {
  append_json_string(out, key);
  out += ':';
}

template <typename Record, typename Writer>
std::string array_json(const std::vector<Record>& records, Writer write) {
  std::string out = "[";
  for (const Record& record : records) {
    if (out.size() > 1) out += ',';
    write(out, record);
  }
  out += ']';
  return out;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      out += '\\';
      if (const char letter = short_escape(c)) {
        out += letter;
      } else {
        out += "u00";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0xF];
      }
    } else {
      out += ch;
    }
  }
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

void note_file_json(std::string& out, const NoteFile& note) {
  out += '{';
  append_member(out, "name");
  append_json_string(out, note.name);
  out += ',';
  append_member(out, "text");
  append_json_string(out, note.text);
  out += ',';
  append_member(out, "modified");
  out += std::to_string(note.modified);
  out += '}';
}

void note_file_meta_json(std::string& out, const NoteFileMeta& meta) {
  out += '{';
  append_member(out, "name");
  append_json_string(out, meta.name);
  out += ',';
  append_member(out, "modified");
  out += std::to_string(meta.modified);
  out += '}';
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

std::string to_json(const LoadConfigAnswer& answer) {
  std::string out = "{";
  append_member(out, "settings");
  if (answer.settings) {
    append_json_string(out, *answer.settings);
  } else {
    out += "null";
  }
  out += ',';
  append_member(out, "defaultDir");
  append_json_string(out, answer.default_dir);
  out += '}';
  return out;
}

std::string to_json(std::string_view text) { return json_string(text); }

}  // namespace quillsum
