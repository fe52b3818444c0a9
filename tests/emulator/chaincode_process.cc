// The chaincode binary as a child process: started with exactly the given
// environment, its standard output and error drained by threads so that a
// child writing much never blocks, and waited for with a time limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "peer_emulator.h"

namespace emulator {

namespace {

// Reads a pipe to its end into `out`, then closes it.
void Drain(int fd, std::string* out) {
  // Runs on a reader thread, so the target string may be read elsewhere only after that thread has
  // been joined.
  char buffer[65536];
  while (true) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means that every write end is closed; other errors end the reading too, keeping what
    // has arrived.
    if (got <= 0) break;
    out->append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
}

bool NamesPath(const std::vector<std::string>& env) {
  for (const std::string& entry : env) {
    if (entry.starts_with("PATH=")) return true;
  }
  return false;
}

// The pointers borrow from texts, which must stay alive and unchanged until execve. The closing
// null is the end mark that execve expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// The reader threads write to out and err through their addresses, which stay fixed because Impl
// lives on the heap. An empty result means that the child has not been collected yet.
struct ChaincodeProcess::Impl {
  pid_t pid = -1;
  std::thread out_reader;
  std::thread err_reader;
  std::string out;
  std::string err;
  std::optional<ProcessResult> result;

  void Start(const std::string& binary, const std::vector<std::string>& args,
             const std::vector<std::string>& env, StdoutMode stdout_mode);
  void JoinReaders();
  // status is waitpid's, or nullopt when the child could not be waited for.
  ProcessResult Collect(std::optional<int> status, bool timed_out);
};

void ChaincodeProcess::Impl::Start(const std::string& binary,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& env,
                                   StdoutMode stdout_mode) {
  // Everything the child needs is prepared before fork: between fork and
  // exec only async-signal-safe calls are made.
  std::vector<std::string> argv_texts{binary};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = env;
  // The caller's PATH is passed on unless env names one, so a given PATH takes precedence.
  const char* path = std::getenv("PATH");
  if (!NamesPath(env) && path != nullptr) {
    env_texts.push_back(std::string("PATH=") + path);
  }
  std::vector<char*> argv = Pointers(argv_texts);
  std::vector<char*> envp = Pointers(env_texts);

  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child program; the dup2 copies made
  // below do not carry the flag. If a pipe fails, pid stays -1 and Wait returns a default result.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return;
  }
  // With the read end closed before fork, neither process can read, so the child's first write to
  // stdout meets a broken pipe. The -1 means that no reader is started.
  if (stdout_mode == StdoutMode::kBrokenPipe) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);

  pid = fork();
  if (pid == 0) {
    if (null_in >= 0) dup2(null_in, 0);
    if (stdout_mode == StdoutMode::kClosed) {
      close(1);
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(err_pipe[1], 2);
    // An ignored SIGPIPE would survive execve, and the child would then see a write error instead
    // of the signal.
    signal(SIGPIPE, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent. Status 127 follows
    // the shell's convention for a command that cannot be run.
    _exit(127);
  }
  if (null_in >= 0) close(null_in);
  // The parent must give up its write ends, or the readers would never see the end of the pipes.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (out_pipe[0] >= 0) out_reader = std::thread(Drain, out_pipe[0], &out);
  err_reader = std::thread(Drain, err_pipe[0], &err);
}

// A joined thread is no longer joinable, so calling this again, as the destructor does after
// Collect, does nothing.
void ChaincodeProcess::Impl::JoinReaders() {
  if (out_reader.joinable()) out_reader.join();
  if (err_reader.joinable()) err_reader.join();
}

ProcessResult ChaincodeProcess::Impl::Collect(std::optional<int> status,
                                              bool timed_out) {
  // Joining comes first, since the readers may still be appending to out and err.
  JoinReaders();
  ProcessResult gathered;
  if (status && WIFEXITED(*status)) gathered.exit_status = WEXITSTATUS(*status);
  if (status && WIFSIGNALED(*status)) gathered.signal = WTERMSIG(*status);
  gathered.out = out;
  gathered.err = err;
  gathered.timed_out = timed_out;
  // From here on, Signal and the destructor leave the pid alone; once reaped, it may belong to
  // another process.
  result = gathered;
  return gathered;
}

ChaincodeProcess::ChaincodeProcess(const std::string& binary,
                                   const std::vector<std::string>& args,
                                   const std::vector<std::string>& env,
                                   StdoutMode stdout_mode)
    : impl_(std::make_unique<Impl>()) {
  impl_->Start(binary, args, env, stdout_mode);
}

ChaincodeProcess::~ChaincodeProcess() {
  // A child not yet collected is killed and reaped so that no zombie remains. The join must
  // follow, because destroying a joinable std::thread ends the program.
  if (impl_->pid > 0 && !impl_->result) {
    kill(impl_->pid, SIGKILL);
    int status = 0;
    while (waitpid(impl_->pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  impl_->JoinReaders();
}

int ChaincodeProcess::pid() const { return impl_->pid; }

ProcessResult ChaincodeProcess::Wait(std::chrono::milliseconds wait) {
  if (impl_->result) return *impl_->result;
  if (impl_->pid <= 0) {
    impl_->JoinReaders();
    return ProcessResult{};
  }
  // The loop polls before it looks at the deadline, so even a zero wait notices a child that has
  // already ended.
  const Clock::time_point deadline = Clock::now() + wait;
  int status = 0;
  while (true) {
    pid_t done = waitpid(impl_->pid, &status, WNOHANG);
    if (done == impl_->pid) return impl_->Collect(status, false);
    if (done < 0 && errno != EINTR) return impl_->Collect(std::nullopt, false);
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // SIGKILL cannot be caught, so the blocking waitpid that follows needs no time limit.
  kill(impl_->pid, SIGKILL);
  while (waitpid(impl_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  return impl_->Collect(status, true);
}

void ChaincodeProcess::Signal(int signal_number) {
  if (impl_->pid > 0 && !impl_->result) kill(impl_->pid, signal_number);
}

}  // namespace emulator
