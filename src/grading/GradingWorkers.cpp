#include "grading/GradingWorkers.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "grading/ProgramGrader.h"

namespace {
// Files handed to a worker ahead of the one it grades, so that it never waits for the parent to
// be scheduled between two files.
constexpr size_t kFilesQueuedPerWorker = 4;

struct Worker {
  pid_t pid = -1;
  int tasks = -1;           // the parent writes file numbers here, one a line
  int results = -1;         // the worker writes one encoded grade a line here
  std::deque<long> queued;  // the files handed to it, in order; the first is being graded
  std::string received;
};

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The worker's life: read a file number, grade that file, write the grade; until the parent
// closes the task pipe.
[[noreturn]] void work(ProgramGrader& grader, const std::vector<std::string>& paths, int tasks,
                       int results) {
  std::string pending;
  char chunk[256];
  for (;;) {
    const size_t newline = pending.find('\n');
    if (newline != std::string::npos) {
      const long index = std::strtol(pending.c_str(), nullptr, 10);
      pending.erase(0, newline + 1);
      if (index < 0 || index >= static_cast<long>(paths.size())) _exit(2);
      if (!write_all(results, encode_grade(grader.Grade(paths[index])))) _exit(3);
      continue;
    }
    const ssize_t got = read(tasks, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) _exit(0);
    pending.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace

ProgramGrade received_grade(const std::string& line, const Suite& suite, const std::string& path) {
  ProgramGrade grade;
  if (decode_grade(line, &grade) && grade.path == path) return grade;
  return ungraded_program(suite, path, "the grader's worker sent a result that cannot be read");
}

namespace {
class WorkerPool {
 public:
  WorkerPool(const Suite& suite, ProgramGrader& grader, const std::vector<std::string>& paths,
             int count)
      : suite_(suite),
        grader_(grader),
        paths_(paths),
        workers_(count),
        grades_(paths.size()),
        done_(paths.size(), false) {
    for (size_t i = 0; i < paths.size(); ++i) pending_.push_back(static_cast<long>(i));
  }

  std::vector<ProgramGrade> Run() {
    for (Worker& worker : workers_) {
      if (!pending_.empty() && Spawn(&worker)) Assign(&worker);
    }
    while (Busy()) {
      std::vector<pollfd> polled;
      std::vector<Worker*> owners;
      for (Worker& worker : workers_) {
        if (worker.results < 0) continue;
        polled.push_back({worker.results, POLLIN, 0});
        owners.push_back(&worker);
      }
      if (polled.empty()) break;
      if (poll(polled.data(), polled.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].revents) Receive(owners[i]);
      }
    }
    for (Worker& worker : workers_) Retire(&worker);
    // Files no worker took (none could be started) are graded here.
    for (size_t i = 0; i < paths_.size(); ++i) {
      if (!done_[i]) grades_[i] = grader_.Grade(paths_[i]);
    }
    return grades_;
  }

 private:
  bool Busy() const {
    for (const Worker& worker : workers_) {
      if (!worker.queued.empty()) return true;
    }
    return false;
  }

  bool Spawn(Worker* worker) {
    int tasks[2];
    int results[2];
    if (pipe(tasks) != 0) return false;
    if (pipe(results) != 0) {
      close(tasks[0]);
      close(tasks[1]);
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      for (int fd : {tasks[0], tasks[1], results[0], results[1]}) close(fd);
      return false;
    }
    if (pid == 0) {
      // The other workers' pipes stay with the parent alone, so each worker sees the end of its
      // tasks when the parent closes them.
      for (const Worker& other : workers_) {
        if (other.tasks >= 0) close(other.tasks);
        if (other.results >= 0) close(other.results);
      }
      close(tasks[1]);
      close(results[0]);
      work(grader_, paths_, tasks[0], results[1]);
    }
    close(tasks[0]);
    close(results[1]);
    worker->pid = pid;
    worker->tasks = tasks[1];
    worker->results = results[0];
    worker->queued.clear();
    worker->received.clear();
    return true;
  }

  // Tops the worker's queue up; closes its tasks once nothing is left to hand out.
  void Assign(Worker* worker) {
    std::string tasks;
    // Near the end of the class the files are shared out evenly, so that one worker's queue does
    // not wait behind a slow program while the others are idle.
    const size_t target =
        1 + std::min(kFilesQueuedPerWorker - 1, pending_.size() / workers_.size());
    while (worker->queued.size() < target && !pending_.empty()) {
      worker->queued.push_back(pending_.front());
      pending_.pop_front();
      tasks += std::to_string(worker->queued.back()) + "\n";
    }
    if (!tasks.empty() && !write_all(worker->tasks, tasks)) {
      Lost(worker);
      return;
    }
    if (pending_.empty() && worker->tasks >= 0) {
      close(worker->tasks);
      worker->tasks = -1;
    }
  }

  void Receive(Worker* worker) {
    char chunk[65536];
    const ssize_t got = read(worker->results, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) return;
    if (got <= 0) {
      Lost(worker);
      return;
    }
    worker->received.append(chunk, static_cast<size_t>(got));
    size_t newline;
    while ((newline = worker->received.find('\n')) != std::string::npos) {
      const std::string line = worker->received.substr(0, newline + 1);
      worker->received.erase(0, newline + 1);
      if (worker->queued.empty()) continue;
      // Each line answers the file at the front of the queue, read or not: skipping one would
      // file every later grade of this worker under the wrong program.
      const long index = worker->queued.front();
      worker->queued.pop_front();
      grades_[index] = received_grade(line, suite_, paths_[index]);
      done_[index] = true;
    }
    if (worker->tasks >= 0) Assign(worker);
  }

  // The worker died or its pipe broke: the program it was grading gets 0 with the reason, the
  // files queued behind it go back to the others, and a new worker takes over.
  void Lost(Worker* worker) {
    const int status = Retire(worker);
    const long index = worker->queued.empty() ? -1 : worker->queued.front();
    for (size_t i = worker->queued.size(); i > 1; --i) pending_.push_front(worker->queued[i - 1]);
    worker->queued.clear();
    if (index >= 0 && !done_[index]) {
      std::string reason = "the grader's worker stopped while running this program";
      if (WIFSIGNALED(status)) reason += " (signal " + std::to_string(WTERMSIG(status)) + ")";
      grades_[index] = ungraded_program(suite_, paths_[index], reason);
      done_[index] = true;
    }
    if (!pending_.empty() && Spawn(worker)) Assign(worker);
  }

  int Retire(Worker* worker) {
    int status = 0;
    if (worker->tasks >= 0) close(worker->tasks);
    if (worker->results >= 0) close(worker->results);
    worker->tasks = worker->results = -1;
    if (worker->pid > 0) {
      while (waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    worker->pid = -1;
    return status;
  }

  const Suite& suite_;
  // Built once before the workers start: each inherits it ready, without building the machine
  // and the assembler's tables again.
  ProgramGrader& grader_;
  const std::vector<std::string>& paths_;
  std::vector<Worker> workers_;
  std::vector<ProgramGrade> grades_;
  std::vector<bool> done_;
  std::deque<long> pending_;  // files not yet handed to a worker
};
}  // namespace

int processor_count() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

std::vector<ProgramGrade> grade_programs(const Suite& suite, const std::vector<std::string>& paths,
                                         int workers) {
  if (workers > static_cast<int>(paths.size())) workers = static_cast<int>(paths.size());
  ProgramGrader grader(suite);
  if (workers <= 1) {
    std::vector<ProgramGrade> grades;
    for (const std::string& path : paths) grades.push_back(grader.Grade(path));
    return grades;
  }
  // A worker that dies must not take the parent with it through a broken pipe.
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  std::vector<ProgramGrade> grades = WorkerPool(suite, grader, paths, workers).Run();
  sigaction(SIGPIPE, &previous, nullptr);
  return grades;
}
