/*
 * Runs a job synchronously on a new pthread with an 8 MiB stack. It joins before returning, so the
 * job may use the caller's data. If the attributes cannot be set up or the thread cannot start, it
 * fails with the system error text.
 */
#include "app/config_thread.hpp"

#include <cstring>
#include <string>

#include <pthread.h>

namespace quillsum {
namespace {

void* run_job(void* job) noexcept {
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

Error thread_error(int code) {
  return Error{std::string("unable to create thread with 8MiB stack: ") + std::strerror(code)};
}

}  // namespace

Result<void> run_on_config_thread(const std::function<void()>& job) {
  pthread_attr_t attributes;
  if (const int code = pthread_attr_init(&attributes); code != 0) return thread_error(code);
  int code = pthread_attr_setstacksize(&attributes, config_stack_bytes);
  pthread_t thread{};
  if (code == 0) {
    // The const_cast only carries the address through pthread's void* argument, and run_job uses
    // the job as const again. The join keeps `job` alive while the thread runs.
    code = pthread_create(&thread, &attributes, run_job, const_cast<std::function<void()>*>(&job));
  }
  // The attributes are destroyed on success and on failure, before any error return.
  pthread_attr_destroy(&attributes);
  if (code != 0) return thread_error(code);
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace quillsum
