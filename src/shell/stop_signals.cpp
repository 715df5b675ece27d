/*
 * Turns SIGTERM and SIGINT into a call of `stop` on the Qt thread: the handler writes one byte
 * into a non-blocking socket pair, and a QSocketNotifier on the other end drains it.
 */
#include "shell/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>

namespace brawlix {

namespace {

int gStopPipe[2] = {-1, -1};

// Only async-signal-safe calls here: one byte into the pipe.
void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gStopPipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

void InstallStopSignals(QObject* owner, std::function<void()> stop) {
  if (gStopPipe[0] < 0 &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gStopPipe) != 0) {
    std::perror("Brawlix: cannot watch for stop signals");
    return;
  }
  auto* notifier = new QSocketNotifier(gStopPipe[1], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [stop = std::move(stop)] {
    char bytes[16];
    // Reads until the non-blocking socket is empty, so several signals that arrived close together
    // lead to a single call of `stop`.
    while (::read(gStopPipe[1], bytes, sizeof bytes) > 0) {
    }
    stop();
  });
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls the signal interrupts resume instead of failing.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace brawlix
