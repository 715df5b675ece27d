// SIGTERM and SIGINT end the game as closing its window does, so the run's replay is kept.
#pragma once

#include <functional>

class QObject;

namespace brawlix {

// From now on SIGTERM and SIGINT call `stop` on the Qt thread (through a pipe that the signal
// handler writes to and a socket notifier reads). `owner` owns the notifier.
void InstallStopSignals(QObject* owner, std::function<void()> stop);

}  // namespace brawlix
