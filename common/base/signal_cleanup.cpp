#include "common/base/signal_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace common {
namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

struct Entry {
  std::string path;
  bool is_folder;
};

// Read by the handler, written only with the stop signals blocked in the writing thread;
// every other thread that could take a stop signal either blocks them or never writes here.
std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

// The stop note, kept ready for the handler (which may not allocate) in two lines: a new note is
// written into the line the handler does not read, then published, so that a signal arriving
// meanwhile finds a whole line, and no signal mask needs changing.
struct StopLine {
  char text[1024];
  std::size_t head = 0;  // bytes up to the signal's name
  std::size_t tail = 0;  // bytes of the note after it
};
StopLine stop_lines[2];
std::atomic<int> published_line{-1};  // the line the handler reads, or -1 for none

const char* signal_name(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE (its output closed)";
    case SIGXFSZ:
      return "SIGXFSZ (the file size limit)";
  }
  return "a signal";
}

void write_stop_note(int signal_number) {
  const int published = published_line.load();
  if (published < 0) return;
  const StopLine& line = stop_lines[published];
  const char* name = signal_name(signal_number);
  std::size_t name_length = 0;
  while (name[name_length] != '\0') ++name_length;
  ssize_t ignored = ::write(STDERR_FILENO, line.text, line.head);
  ignored = ::write(STDERR_FILENO, name, name_length);
  ignored = ::write(STDERR_FILENO, line.text + line.head, line.tail);
  (void)ignored;
}

void on_stop_signal(int signal_number) {
  write_stop_note(signal_number);
  const std::vector<Entry>& entries = registry();
  for (const Entry& entry : entries)
    if (!entry.is_folder) ::unlink(entry.path.c_str());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->is_folder) ::rmdir(it->path.c_str());
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : stop_signals) sigaddset(&set, s);
  return set;
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  registry().reserve(64);
  for (int s : stop_signals) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigfillset(&action.sa_mask);
    // A signal ignored by whoever started the process stays ignored (nohup, a shell's
    // background job).
    struct sigaction previous {};
    ::sigaction(s, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) ::sigaction(s, &action, nullptr);
  }
}

std::string& stop_program() {
  static std::string program;
  return program;
}

std::string& complete_note() {
  static std::string note;
  return note;
}

// Runs `change` on the registry with the stop signals held back in this thread.
template <class Change>
void change_registry(Change change) {
  const StopSignalsHeld held;
  install_handlers();
  change(registry());
}

}  // namespace

void remove_on_signal(const std::string& path, bool is_folder) {
  change_registry([&](std::vector<Entry>& entries) { entries.push_back({path, is_folder}); });
}

void forget_on_signal(const std::string& path) {
  change_registry([&](std::vector<Entry>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.path == path; }),
                  entries.end());
  });
}

void set_stop_program(const std::string& program) {
  stop_program() = program;
  complete_note().clear();
  set_stop_note("");
}

void set_stop_note(const std::string& note) {
  const std::string head = stop_program() + ": stopped by ";
  const std::string tail = ": " + note + "\n";
  if (note.empty() || stop_program().empty() ||
      head.size() + tail.size() > sizeof(StopLine::text)) {
    published_line.store(-1);
    return;
  }
  static bool installed = false;
  if (!installed) {
    const StopSignalsHeld held;
    install_handlers();
    installed = true;
  }
  const int free_line = published_line.load() == 0 ? 1 : 0;
  StopLine& line = stop_lines[free_line];
  std::memcpy(line.text, head.data(), head.size());
  std::memcpy(line.text + head.size(), tail.data(), tail.size());
  line.head = head.size();
  line.tail = tail.size();
  published_line.store(free_line);
}

void note_results_complete(const std::string& sentence) {
  complete_note() = sentence;
  set_stop_note(complete_note());
}

const std::string& results_complete_note() {
  return complete_note();
}

void block_stop_signals_in_this_thread() {
  const sigset_t set = stop_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = stop_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, &old_);
}

StopSignalsHeld::~StopSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace common
