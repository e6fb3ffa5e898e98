/*
 * Makes the awkward files that opening a program must refuse, and stops a test that hangs on one
 * of them. hostile_cases() pairs each kind with the message expected for it, and
 * make_hostile_file() turns a kind into a path to open. A HangWatchdog lives around the call under
 * test: it sets an alarm whose handler reports the hang and ends the process, and its destructor
 * calls the alarm off.
 */
#include "HostileFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {
void make_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The last byte stays zero from the initialiser and ends the string. A longer path would be cut,
  // so the folder's path must be short.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // The socket's name stays in the folder after the socket is closed.
  ::close(fd);
}

std::string hang_message;

void report_hang(int) {
  const std::string text = "\nHANG: " + hang_message + " did not return\n";
  ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
  ::_exit(1);
}
}  // namespace

const std::vector<HostileCase>& hostile_cases() {
  static const std::vector<HostileCase> cases = {
      {"FifoWithoutWriter", Hostile::kFifo, "Not a regular file (a FIFO)"},
      {"DevZero", Hostile::kDevZero, "Not a regular file (a character device)"},
      {"DevUrandom", Hostile::kDevUrandom, "Not a regular file (a character device)"},
      {"Directory", Hostile::kDirectory, "Not a regular file (a directory)"},
      {"Socket", Hostile::kSocket, "Not a regular file (a socket)"},
      {"SparseTwoGigabytes", Hostile::kSparse2G,
       "Too long: it holds 2,147,483,648 characters and a program holds at most 999,998"},
      {"TenMegabytes", Hostile::kTenMegabytes,
       "Too long: it holds 10,485,760 characters and a program holds at most 999,998"},
      {"Unreadable", Hostile::kUnreadable, "Permission denied"},
      {"SymlinkLoop", Hostile::kSymlinkLoop, "Too many levels of symbolic links"},
  };
  return cases;
}

// The result is not always inside the folder: the devices are used where they are. An old p.zib is
// removed first, since mkfifo, bind and symlink fail on a name that exists.
std::string make_hostile_file(Hostile kind, const std::string& folder) {
  const std::string path = folder + "/p.zib";
  ::unlink(path.c_str());
  switch (kind) {
    case Hostile::kFifo:
      ::mkfifo(path.c_str(), 0644);
      return path;
    case Hostile::kDevZero:
      return "/dev/zero";
    case Hostile::kDevUrandom:
      return "/dev/urandom";
    case Hostile::kDirectory: {
      const std::string directory = folder + "/folder.zib";
      ::mkdir(directory.c_str(), 0755);
      return directory;
    }
    case Hostile::kSocket:
      make_socket(path);
      return path;
    case Hostile::kSparse2G: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const bool sized = ::ftruncate(fd, 2147483648LL) == 0;
      ::close(fd);
      return sized ? path : "(the sparse file could not be made)";
    }
    case Hostile::kTenMegabytes: {
      // Ten characters, so 1,048,576 copies give exactly 10,485,760 and the resize cuts nothing.
      std::string line = "load A #1\n";
      std::string text;
      text.reserve(10485760);
      while (text.size() < 10485760) text += line;
      text.resize(10485760);
      std::ofstream(path, std::ios::binary) << text;
      return path;
    }
    case Hostile::kUnreadable:
      std::ofstream(path, std::ios::binary) << "load A #1\nend\n";
      ::chmod(path.c_str(), 0);
      return path;
    // symlink() does not ask whether its target exists, so p.zib can point to q.zib before that is
    // made.
    case Hostile::kSymlinkLoop: {
      const std::string other = folder + "/q.zib";
      ::unlink(other.c_str());
      ::symlink(other.c_str(), path.c_str());
      ::symlink(path.c_str(), other.c_str());
      return path;
    }
  }
  return path;
}

// The process has one alarm and one message, so two watchdogs must not overlap. The message is set
// before the alarm can fire.
HangWatchdog::HangWatchdog(const std::string& what, unsigned seconds) {
  hang_message = what;
  ::signal(SIGALRM, report_hang);
  ::alarm(seconds);
}

// The alarm is cancelled first: with the default action back in place, a SIGALRM would end the
// process without a report.
HangWatchdog::~HangWatchdog() {
  ::alarm(0);
  ::signal(SIGALRM, SIG_DFL);
}
