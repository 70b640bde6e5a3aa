/*
 * Checks that run_on_config_thread runs the job on a thread other than the caller's, gives that
 * thread an 8 MiB stack, and returns only after the job has ended. The job records its thread id,
 * its stack size and a finish flag, and the caller checks them once the call returns.
 */
#include "app/config_thread.hpp"

#include <pthread.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace quillsum {
namespace {

TEST(ConfigThread, RunsTheJobOnItsOwnThreadWithAn8MiBStackAndWaitsForIt) {
  const auto caller = std::this_thread::get_id();
  std::thread::id worker;
  std::size_t stack = 0;
  bool finished = false;
  const auto started = run_on_config_thread([&] {
    worker = std::this_thread::get_id();
    pthread_attr_t attributes;
    // pthread_getattr_np is a glibc extension that reads the running thread's attributes. If it
    // fails, stack stays 0 and the size check fails.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &stack);
      pthread_attr_destroy(&attributes);
    }
    // The pause makes finished still false if the call returned before the job ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished = true;
  });
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_TRUE(finished);
  EXPECT_NE(worker, caller);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
}

}  // namespace
}  // namespace quillsum
