/*
 * Routes a page's command by name to its entry in a fixed table. It decodes the entry's arguments
 * from the JSON args, runs the entry against the platform and answers through the request. Each
 * argument becomes an optional string: names, paths and contents unchanged, counts as decimal
 * text, and file states as their JSON dump. Every run function therefore reads the same Values
 * vector by argument position. The first bad argument ends the command with an error answer. A
 * run's Result becomes success JSON, or a JSON string of the error text.
 */
#include "commands/dispatch.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/content_hash.hpp"
#include "commands/json_answers.hpp"
#include "commands/note_files.hpp"
#include "commands/settings_store.hpp"
#include "commands/system_commands.hpp"

namespace quillsum {

namespace {

// Strings that name something (a name, a folder, a path, an address) hold no NUL: the system
// would end them there and name something else. Only contents may hold one.
enum class ArgKind {
  name,
  optional_name,        // a missing key or null gives no value
  absolute_path,        // never resolved against the folder the program started in
  content,              // a note's or a file's text, the settings
  optional_file_state,  // {"modified": n, "size": n, "hash": "8 hex digits"}, the hash optional;
                        // a missing key or null gives no value
  optional_count,       // a whole number from 0; a missing key or null gives no value
};

// A spec given only a key, such as {"name"}, is a required name.
struct ArgSpec {
  const char* key;
  ArgKind kind = ArgKind::name;
};

using Values = std::vector<std::optional<std::string>>;

// run reads values[i] for args[i]. Reordering args without changing the indices in run passes the
// wrong values.
struct CommandEntry {
  std::string_view name;
  std::vector<ArgSpec> args;  // in decoding order
  Answer (*run)(Platform& platform, const Values& values);
};

Answer success(std::string json) { return {true, std::move(json)}; }

// The text is wrapped by json_string, so a failure answer is JSON just as a success answer is.
Answer failure(std::string_view text) { return {false, json_string(text)}; }

// Decoded once the key has passed its check, so the numbers are there.
std::optional<FileState> file_state_of(const std::optional<std::string>& value) {
  // decode_arg has already checked this value, so modified and size are present counts. A present
  // hash is a string that parses.
  if (!value) return std::nullopt;
  const auto state = nlohmann::json::parse(*value);
  const auto hash = state.find("hash");
  return FileState{state["modified"].get<std::uint64_t>(), state["size"].get<std::uint64_t>(),
                   hash == state.end() || hash->is_null()
                       ? std::nullopt
                       : parse_content_hash(hash->get<std::string>())};
}

template <typename T>
Answer answer_of(const Result<T>& result) {
  return result ? success(to_json(result.value())) : failure(result.error());
}

Answer answer_of(const Result<void>& result) {
  return result ? success("null") : failure(result.error());
}

// A missing note meta answers "null" rather than failing.
Answer answer_of(const Result<std::optional<NoteFileMeta>>& result) {
  if (!result) return failure(result.error());
  return success(result.value() ? to_json(*result.value()) : "null");
}

// Lookup is linear by name; the first match is used.
const std::array<CommandEntry, 13> kCommands = {{
    {"list_notes",
     {{"dir", ArgKind::absolute_path}},
     [](Platform&, const Values& v) { return answer_of(list_notes(*v[0])); }},
    {"list_meta",
     {{"dir", ArgKind::absolute_path}, {"since", ArgKind::optional_count}},
     [](Platform& platform, const Values& v) {
       // Without a round to name, the answer is the plain listing older pages expect.
       if (!v[1]) return answer_of(list_meta(*v[0]));
       // The value is decimal text written by decode_arg from a uint64, so stoull takes it back
       // whole.
       return answer_of(list_meta_since(*v[0], std::stoull(*v[1]), platform.folder_watch()));
     }},
    {"read_note",
     {{"dir", ArgKind::absolute_path}, {"name"}},
     [](Platform&, const Values& v) { return answer_of(read_note(*v[0], *v[1])); }},
    {"write_note",
     {{"dir", ArgKind::absolute_path},
      {"name"},
      {"oldName", ArgKind::optional_name},
      {"text", ArgKind::content},
      {"expected", ArgKind::optional_file_state}},
     [](Platform&, const Values& v) {
       // v[2] stays optional, so oldName may be absent, while v[4] becomes a FileState or nothing.
       return answer_of(write_note_file(*v[0], *v[1], v[2], *v[3], file_state_of(v[4])));
     }},
    {"keep_note",
     {{"dir", ArgKind::absolute_path}, {"name"}, {"keepName"}},
     [](Platform&, const Values& v) { return answer_of(keep_note(*v[0], *v[1], *v[2])); }},
    {"delete_note",
     {{"dir", ArgKind::absolute_path}, {"name"}},
     [](Platform& platform, const Values& v) {
       // The current time is passed in from the platform rather than read inside delete_note.
       return answer_of(delete_note(*v[0], *v[1], platform.now_ms()));
     }},
    {"read_text",
     {{"path", ArgKind::absolute_path}},
     [](Platform&, const Values& v) { return answer_of(read_text(*v[0])); }},
    {"write_text",
     {{"path", ArgKind::absolute_path}, {"text", ArgKind::content}},
     [](Platform&, const Values& v) { return answer_of(write_text(*v[0], *v[1])); }},
    {"open_folder",
     {{"dir", ArgKind::absolute_path}},
     [](Platform& platform, const Values& v) { return answer_of(open_folder(platform, *v[0])); }},
    {"open_url",
     {{"url"}},
     [](Platform& platform, const Values& v) { return answer_of(open_url(platform, *v[0])); }},
    {"save_settings",
     {{"json", ArgKind::content}},
     [](Platform& platform, const Values& v) { return answer_of(save_settings(platform, *v[0])); }},
    {"load_config",
     {},
     [](Platform& platform, const Values&) { return answer_of(load_config(platform)); }},
    {"quit",
     {},
     [](Platform& platform, const Values&) {
       // The answer "null" is sent only once quit returns.
       quit(platform);
       return success("null");
     }},
}};

// An unsigned value, or a signed integer of at least 0, counts. -1 and 3.0 are refused because a
// float is not an integer in nlohmann::json.
bool is_count(const nlohmann::json& number) {
  return number.is_number_unsigned() ||
         (number.is_number_integer() && number.get<std::int64_t>() >= 0);
}

Result<std::optional<std::string>> decode_arg(const nlohmann::json& args, std::string_view command,
                                              const ArgSpec& spec) {
  const auto invalid = [&](const std::string& reason) {
    return Error{"invalid args `" + std::string(spec.key) + "` for command `" +
                 std::string(command) + "`: " + reason};
  };
  const auto found = args.find(spec.key);
  const bool optional = spec.kind == ArgKind::optional_name ||
                        spec.kind == ArgKind::optional_file_state ||
                        spec.kind == ArgKind::optional_count;
  // Only optional kinds accept a missing key or null. A required key set to null reaches the
  // string check below and fails with type null.
  if (optional && (found == args.end() || found->is_null())) return std::optional<std::string>();
  if (spec.kind == ArgKind::optional_count) {
    if (!is_count(*found)) return invalid("expected a whole number from 0");
    return std::optional<std::string>(std::to_string(found->get<std::uint64_t>()));
  }
  if (spec.kind == ArgKind::optional_file_state) {
    const auto count = [&](const char* key) {
      return found->is_object() && found->contains(key) && is_count((*found)[key]);
    };
    // A non-object has no hash to look at, but count() still refuses it, so the error below is
    // returned.
    const auto hash = found->is_object() ? found->find("hash") : found->end();
    const bool hash_fits = hash == found->end() || hash->is_null() ||
                           (hash->is_string() && parse_content_hash(hash->get<std::string>()));
    // Example: {"modified": 5, "size": 12} and {"modified": 5, "size": 12, "hash": "0a1b2c3d"}
    // pass. A hash of "0A1B2C3D", or a missing size, is refused.
    if (!count("modified") || !count("size") || !hash_fits) {
      return invalid(
          "expected an object with the numbers `modified` and `size` and, if any, a `hash` of 8 "
          "lower-case hexadecimal digits");
    }
    return std::optional<std::string>(found->dump());
  }
  if (found == args.end()) {
    return invalid("command " + std::string(command) + " missing required key " + spec.key);
  }
  if (!found->is_string()) {
    return invalid(std::string("invalid type: ") + found->type_name() + ", expected a string");
  }
  std::string value = found->get<std::string>();
  // A name, path or address with a NUL is refused. Only content may hold one.
  if (spec.kind != ArgKind::content && value.find('\0') != std::string::npos) {
    return invalid("a NUL character is not allowed");
  }
  // Example: "notes" or "./notes" is refused, so no path is resolved against the folder the
  // program started in.
  if (spec.kind == ArgKind::absolute_path && !std::filesystem::path(value).is_absolute()) {
    return invalid("expected an absolute path");
  }
  return std::optional<std::string>(std::move(value));
}

Answer run_command(const CommandEntry& command, const nlohmann::json& args, Platform& platform) {
  // Failures are values; what still throws (running out of memory) is answered, not passed on.
  try {
    Values values;
    // Arguments are decoded in spec order, and each decoded value is pushed at its spec's index.
    for (const ArgSpec& spec : command.args) {
      auto value = decode_arg(args, command.name, spec);
      if (!value) return failure(value.error());
      values.push_back(std::move(value).value());
    }
    return command.run(platform, values);
  } catch (const std::exception& error) {
    return failure(error.what());
  }
}

}  // namespace

// An unknown name returns false without calling respond. A known one calls respond once, then
// returns true.
bool dispatch_command(CommandRequest request) {
  const auto command = std::ranges::find(kCommands, request.name, &CommandEntry::name);
  if (command == kCommands.end()) return false;
  request.respond(run_command(*command, request.args, request.platform));
  return true;
}

}  // namespace quillsum
