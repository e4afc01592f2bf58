// Runs a program that changes files over and over, kills it with SIGKILL at random moments, and
// checks the files after every kill.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace varnelle::testing {

inline void KillAtRandomMoments(const std::vector<std::string>& command, int rounds,
                                const std::function<void()>& check) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(5000, 45000);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << command[0] << " stopped by itself: " << status;
    check();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace varnelle::testing
