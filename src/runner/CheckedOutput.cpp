#include "runner/CheckedOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int flush_failure(std::FILE* out) {
  // A write that failed before (one too large for the buffer goes out at once) left its reason
  // in errno and nothing for the flush to retry: that reason is kept unless the flush fails anew.
  const int earlier = std::ferror(out) ? errno : 0;
  errno = 0;
  if (std::fflush(out) != 0 && errno != 0) return errno;
  if (std::ferror(out)) return earlier != 0 ? earlier : EIO;
  return 0;
}

int close_failure(std::FILE* out) {
  int error = flush_failure(out);
  errno = 0;
  if (std::fclose(out) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

void reserve_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free number, which is fd itself while the lower ones are taken.
    const int opened = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}
