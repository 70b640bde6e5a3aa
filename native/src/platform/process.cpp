#include "platform/process.hpp"

#include <cerrno>
#include <utility>

#include "platform/error_text.hpp"
#include "platform/glib_owned.hpp"

namespace quillsum {

namespace {

// GLib's spawn failures that stand for one errno of exec or fork.
constexpr std::pair<GSpawnError, int> kSpawnErrnos[] = {
    {G_SPAWN_ERROR_ACCES, EACCES},
    {G_SPAWN_ERROR_PERM, EPERM},
    {G_SPAWN_ERROR_TOO_BIG, E2BIG},
    {G_SPAWN_ERROR_NOEXEC, ENOEXEC},
    {G_SPAWN_ERROR_NAMETOOLONG, ENAMETOOLONG},
    {G_SPAWN_ERROR_NOENT, ENOENT},
    {G_SPAWN_ERROR_NOMEM, ENOMEM},
    {G_SPAWN_ERROR_NOTDIR, ENOTDIR},
    {G_SPAWN_ERROR_LOOP, ELOOP},
    {G_SPAWN_ERROR_TXTBUSY, ETXTBSY},
    {G_SPAWN_ERROR_IO, EIO},
    {G_SPAWN_ERROR_NFILE, ENFILE},
    {G_SPAWN_ERROR_MFILE, EMFILE},
    {G_SPAWN_ERROR_INVAL, EINVAL},
    {G_SPAWN_ERROR_ISDIR, EISDIR},
    {G_SPAWN_ERROR_LIBBAD, ELIBBAD},
};

Error spawn_error(const GError& error) {
  if (error.domain == G_SPAWN_ERROR) {
    for (const auto& [code, errno_value] : kSpawnErrnos) {
      if (error.code == code) return os_error(errno_value);
    }
  }
  return Error{error.message};
}

}  // namespace

Result<void> start_detached(const std::string& program, const std::vector<std::string>& args) {
  const GCharPtr found(g_find_program_in_path(program.c_str()));
  if (!found) return Error{kProgramNotFound};

  std::vector<gchar*> argv;
  argv.push_back(found.get());
  for (const std::string& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);

  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib runs the program through an intermediate
  // child that it reaps at once, so nothing is left to wait for.
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL);
  GError* raw_error = nullptr;
  const bool started =
      g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, &raw_error);
  const GErrorPtr error(raw_error);
  if (!started) return spawn_error(*error);
  return {};
}

}  // namespace quillsum
