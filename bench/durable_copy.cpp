// The least a program that replaces a file crash-safely does, as the limit of `varnelle-cli set`
// timed as a whole process: the same bytes written to a new file beside the copy (in the kernel
// where it can), the new file flushed, renamed over the copy, the folder flushed. No checks.
//   varnelle_durable_copy FROM TO
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string to = argv[2];
  const std::string temp = to + ".new";
  ::unlink(temp.c_str());
  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0) return 1;
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  for (off_t done = 0; done < st.st_size;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, st.st_size - done, 0);
    if (n <= 0) return 1;
    done += n;
  }
  if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(temp.c_str(), to.c_str()) != 0) return 1;
  const std::string folder = to.substr(0, to.find_last_of('/') + 1);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) return 1;
  ::close(dir);
  ::close(in);
  return 0;
}
