#include "common/base/signal_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

void on_stop_signal(int signal_number) {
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
