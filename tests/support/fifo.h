// A named pipe (FIFO) that no program writes into, put where a test wants a file: a program that
// opens it to read would wait in open() for ever. So that a test of such a program fails instead
// of hanging, the pipe lets a reader still waiting after `rescue_after` through to an empty end.
// POSIX only.
#pragma once
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace varnelle::testing {

class PipeNobodyWritesInto {
 public:
  explicit PipeNobodyWritesInto(const std::filesystem::path& path,
                                std::chrono::seconds rescue_after = std::chrono::seconds(5))
      : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    rescuer_ = std::thread([this, rescue_after] {
      std::unique_lock lock(mutex_);
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(rescue_after);
      while (!done_.wait_for(lock, wait, [this] { return finished_; })) {
        // A writer that comes and goes at once: a waiting reader opens and reads an empty end.
        const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        wait = std::chrono::milliseconds(200);
      }
    });
  }
  ~PipeNobodyWritesInto() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    rescuer_.join();
  }
  PipeNobodyWritesInto(const PipeNobodyWritesInto&) = delete;
  PipeNobodyWritesInto& operator=(const PipeNobodyWritesInto&) = delete;

  bool made() const { return made_; }

 private:
  std::filesystem::path path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread rescuer_;
};

}  // namespace varnelle::testing

#endif  // _WIN32
