/*
 * Runs a network fight for the simulator. SplitNetArgs pulls the network options out of the
 * command line and leaves the other words for ParseArgs, which would refuse them as unknown, so it
 * must run first. RunNetSimulator then reads and checks the script, options and phase files,
 * builds a NetConfig, opens an ENet transport behind an impairing link, and drives net::NetPlay
 * with the wall clock until it reports that it is over. Each fight is printed as a JSON line as it
 * finishes, followed by one line of network counters and the usual summary line. A requested
 * recording is written, and only then does a failed session throw NetFailure.
 */
#include "sim_net.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <random>

#include "animation/phase_text.h"
#include "common/file_write.h"
#include "fighter/fighter.h"
#include "net/enet_transport.h"
#include "net/net_play.h"
#include "options/options_file.h"
#include "sim_output.h"
#include "sim_run.h"
#include "sim_script.h"

namespace brawlix::sim {

namespace {

using net::NetState;

// With at most nine digits the value stays below 10^9 and cannot overflow, and range checks are
// left to callers: "70000" parses and "00080" gives 80.
std::optional<uint64_t> PlainNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

// The simulator's own options that mean nothing in a network fight.
constexpr std::string_view kNotWithNet[] = {"--p1",     "--p2",          "--fights",
                                            "--max-ms", "--step-ms",     "--trace",
                                            "--frames", "--frame-every", "--save-phases"};

// This returns milliseconds since the first call, when `start` is fixed, cut to 32 bits, so it
// wraps after about 49.7 days.
uint32_t WallMs() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

}  // namespace

// It returns nullopt and leaves `rest` untouched when no network option appears; otherwise `rest`
// receives every other word in its original order.
std::optional<NetArgs> SplitNetArgs(std::span<const std::string_view> args,
                                    std::vector<std::string_view>& rest) {
  NetArgs out;
  bool any = false;
  bool hostOrJoin = false;
  std::vector<std::string_view> others;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only words starting with "--" are split at '=', so a plain value word passes through to
    // `others` unchanged.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const bool ours = name == "--net-host" || name == "--net-join" || name == "--net-impair" ||
                      name == "--record" || name == "--input-delay";
    if (!ours) {
      others.push_back(arg);
      continue;
    }
    any = true;
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      // As in ParseArgs, the next word is the value whatever it looks like.
      if (i + 1 >= args.size()) throw SimError(std::string(name) + ": needs a value");
      value = args[++i];
    }
    if (name == "--net-host" || name == "--net-join") {
      // This refuses both --net-host beside --net-join and either one given twice.
      if (hostOrJoin) throw SimError("--net-host and --net-join: give one of them, once");
      hostOrJoin = true;
    }
    if (name == "--net-host") {
      const auto port = PlainNumber(value);
      // Port 0 and anything above 65535 are refused.
      if (!port || *port < 1 || *port > 65535) {
        throw SimError("--net-host: expected a port 1..65535, got " + Quoted(value));
      }
      out.Host = true;
      out.Port = static_cast<uint16_t>(*port);
    } else if (name == "--net-join") {
      const auto hostPort = net::ParseHostPort(value, net::kDefaultPort);
      if (!hostPort) throw SimError("--net-join: expected HOST:PORT, got " + Quoted(value));
      out.Host = false;
      out.JoinHost = hostPort->first;
      out.Port = hostPort->second;
    } else if (name == "--net-impair") {
      std::string error;
      const auto impair = net::ParseImpairment(value, error);
      if (!impair) throw SimError("--net-impair: " + error);
      out.Impair = *impair;
    } else if (name == "--record") {
      if (value.empty()) throw SimError("--record: needs a file name");
      out.RecordFile = std::string(value);
    } else {
      const auto ms = PlainNumber(value);
      // The input delay must lie in 0..kMaxInputDelay milliseconds.
      if (!ms || *ms > net::kMaxInputDelay) {
        throw SimError("--input-delay: expected 0.." + std::to_string(net::kMaxInputDelay) +
                       " ms, got " + Quoted(value));
      }
      out.InputDelay = static_cast<uint32_t>(*ms);
    }
  }
  // With no network option at all the caller falls back to the ordinary simulator.
  if (!any) return std::nullopt;
  // The other network options are meaningless without a role, so they are refused here.
  if (!hostOrJoin)
    throw SimError("--net-impair, --record and --input-delay need --net-host or --net-join");
  rest = std::move(others);
  return out;
}

void RunNetSimulator(const NetArgs& netArgs, const SimArgs& args,
                     std::span<const std::string_view> given, std::ostream& out) {
  // The raw words are checked because SimArgs cannot tell a default from a value that was given,
  // and both "--p1" and "--p1=..." forms are caught.
  for (const std::string_view arg : given) {
    for (const std::string_view no : kNotWithNet) {
      if (arg == no || (arg.starts_with(no) && arg.size() > no.size() && arg[no.size()] == '=')) {
        throw SimError(std::string(no) + " cannot be combined with a network fight");
      }
    }
  }
  // Everything is read and checked before the network is touched.
  std::vector<ScriptCommand> commands;
  if (args.ScriptFile) {
    try {
      // The script is read under a size cap and parsed before any connection is made, so a bad
      // file fails with exit status 2 and no network traffic.
      commands = ParseScript(ReadWholeFile(*args.ScriptFile, kMaxScriptBytes));
    } catch (const ScriptError& e) {
      throw SimError(*args.ScriptFile + ": " + e.what());
    }
  }
  net::NetConfig config;
  config.Host = netArgs.Host;
  config.InputDelay = netArgs.InputDelay;
  if (args.OptionsFile) {
    std::string error;
    if (!ReadOptionsFile(*args.OptionsFile, config.Own, error)) throw SimError(error);
  }
  if (args.PhasesFile) {
    // Only the host may give a phase library; a joiner's --phases is refused.
    if (!netArgs.Host) throw SimError("--phases: the host's library holds for a network fight");
    config.PhaseText = ReadWholeFile(*args.PhasesFile, kMaxPhaseTextBytes);
    try {
      TPhaseLib check;
      // This parse only rejects bad text before connecting; the library built here is discarded,
      // and config keeps the text.
      check.LoadFromText(config.PhaseText, kStateNames);
    } catch (const PhaseTextError& e) {
      throw SimError(*args.PhasesFile + ": " + e.what());
    }
  }
  config.Tick = args.Tick;
  config.MsOfDay = static_cast<uint32_t>(args.StartTime.MillisecondsOfDay());
  // The end defaults to 2000 ms, or 2000 ms after the last script command: a last command at 5000
  // gives until 7000 and EndMs 7001.
  int64_t until = 2000;
  if (args.UntilMs) {
    until = *args.UntilMs;
  } else if (!commands.empty()) {
    until = commands.back().Ms + 2000;
  }
  // Keeping `until` below kOpenEnd - 1 makes EndMs = until + 1 stay below kOpenEnd.
  if (until >= int64_t{net::kOpenEnd} - 1)
    throw SimError("--until-ms: too far for a network fight");
  config.EndMs = static_cast<uint32_t>(until + 1);
  // The seed joins two random_device draws, one shifted into the high 32 bits.
  config.Seed = (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();

  std::unique_ptr<net::EnetTransport> transport;
  try {
    transport = netArgs.Host ? net::EnetTransport::Host(netArgs.Port)
                             : net::EnetTransport::Join(netArgs.JoinHost, netArgs.Port);
  } catch (const net::TransportError& e) {
    // A connection failure becomes a SimError, so main exits with status 2 rather than 4.
    throw SimError(e.what());
  }
  net::ImpairedLink link(*transport, netArgs.Impair);
  NullCanvas canvas;
  SilentSound silent;
  net::PlainEffects effects(silent);
  net::NetPlay play(link, config, canvas, effects);
  for (const ScriptCommand& c : commands) {
    // Scheduling stops at the first command at or after EndMs, so no later command is scheduled.
    if (c.Ms >= config.EndMs) break;
    const auto ms = static_cast<uint32_t>(c.Ms);
    switch (c.Kind) {
      case CommandKind::KeyDown:
      case CommandKind::KeyUp:
        play.ScheduleKey(ms, c.Code, c.Kind == CommandKind::KeyDown);
        break;
      case CommandKind::NewFight:
        play.ScheduleNewFight(ms);  // the joiner's are ignored: the host starts the fights
        break;
    }
  }

  std::string lines;
  size_t printed = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  // Only fights not yet printed are written, tracked by `printed`, and the stream is flushed so a
  // reader sees each fight as it ends.
  const auto flushFights = [&] {
    for (; printed < play.Fights().size(); ++printed) {
      lines = net::FightLine(play.Fights()[printed]) + "\n";
      out << lines;
    }
    out.flush();
  };
  while (!play.Over()) {
    // Each turn pumps the session with the current wall time, prints any finished fights, then
    // waits briefly on the transport.
    play.Pump(WallMs());
    flushFights();
    transport->Wait(1);
  }
  // Lets the last packets (the goodbye among them) reach the other side.
  for (int i = 0; i < 50; ++i) {
    // Only the link is pumped here, not the session, so no fight state advances during the drain.
    link.Pump(WallMs());
    transport->Wait(2);
  }
  transport->Close(200);
  // A final flush prints any fight not printed inside the loop.
  flushFights();

  if (netArgs.RecordFile) {
    // The recording is written before the summary and before NetFailure is thrown, so a failed
    // session still leaves its replay text.
    const std::string error = ReplaceFile(*netArgs.RecordFile, play.ReplayText());
    if (!error.empty()) throw SimError(error);
  }

  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  const net::RollbackEngine* engine = play.Engine();
  // Without an engine, the rollback counts and the pass total print as 0.
  const net::RollbackStats stats = engine != nullptr ? engine->Stats() : net::RollbackStats{};
  std::string text = "{\"net\":{\"role\":\"";
  text += netArgs.Host ? "host" : "join";
  text += "\",\"rollbacks\":" + std::to_string(stats.Rollbacks);
  text += ",\"longest_rollback_ms\":" + std::to_string(stats.LongestMs);
  text += ",\"rerun_passes\":" + std::to_string(stats.RerunPasses);
  text += ",\"rtt_ms\":" + std::to_string(play.Counters().RoundTripMs);
  text += ",\"checksums\":" + std::to_string(play.Counters().ChecksumsCompared);
  text += ",\"dropped\":" + std::to_string(play.Counters().PacketsDropped);
  text += ",\"lost\":" + std::to_string(link.Lost());
  text += ",\"doubled\":" + std::to_string(link.Doubled());
  text += ",\"waited_passes\":" + std::to_string(stats.WaitedPasses);
  // The other side's presses: how long until a pass here ran with them (see NetCounters).
  std::vector<uint32_t> presses = play.Counters().RemotePressMs;
  std::sort(presses.begin(), presses.end());
  // This picks index floor(q·(n−1)) of the sorted delays: with 10 presses the median is index 4
  // and p95 is index 8.
  const auto at = [&](double q) {
    return presses.empty() ? 0u : presses[static_cast<size_t>(q * double(presses.size() - 1))];
  };
  text += ",\"remote_presses\":" + std::to_string(presses.size());
  text += ",\"press_to_other_ms\":{\"median\":" + std::to_string(at(0.5)) +
          ",\"p95\":" + std::to_string(at(0.95)) +
          ",\"max\":" + std::to_string(presses.empty() ? 0u : presses.back()) + "}}}\n";
  Summary summary;
  summary.Fights = static_cast<int64_t>(play.Fights().size());
  for (const auto& f : play.Fights()) {
    // Winner 0 counts as unfinished, and 1 or 2 counts toward Wins[0] or Wins[1].
    if (f.Winner == 0) {
      ++summary.Unfinished;
    } else {
      ++summary.Wins[static_cast<size_t>(f.Winner - 1)];
    }
  }
  summary.Passes = engine != nullptr ? engine->Now() : 0;
  summary.WallSeconds = wall.count();
  AppendSummaryLine(text, summary);
  out << text;
  out.flush();
  // An output write failure throws SimError, exit status 2, before the session's own failure is
  // reported.
  if (!out) throw SimError("cannot write the output");
  // The failure comes last, after every line and the recording are written, and main maps it to
  // exit status 4.
  if (play.State() == NetState::Failed) throw NetFailure(play.Message());
}

}  // namespace brawlix::sim
