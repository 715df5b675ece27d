/*
 * Builds the simulator's JSON lines by appending to a caller's string. The three public writers
 * emit field names in a fixed order and pass each value to small helpers for integers, fighter
 * objects, escaped strings and fixed-point numbers. Nothing goes to a stream here; the caller
 * decides when to write the string out.
 */
#include "sim_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace brawlix::sim {

namespace {

void AppendInt(std::string& out, int64_t v) {
  // 24 bytes hold any int64_t in decimal (19 digits plus a sign), so to_chars cannot run out of
  // room and res.ptr always marks the end of the digits.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void AppendFighter(std::string& out, const FighterSnapshot& f) {
  out += "{\"state\":";
  AppendInt(out, f.State);
  out += ",\"pos\":";
  AppendInt(out, f.Pos);
  out += ",\"x\":";
  AppendInt(out, f.X);
  out += ",\"dir\":";
  AppendInt(out, f.Dir);
  out += ",\"hp\":";
  AppendInt(out, f.Hp);
  out += '}';
}

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A finite JSON number with a fixed number of decimals (JSON has no inf or nan).
void AppendFixed(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  out += buf;
}

}  // namespace

void AppendTraceLine(std::string& out, int64_t t, const PassSnapshot& snap,
                     const std::vector<std::string>& sounds) {
  out += "{\"t\":";
  AppendInt(out, t);
  out += ",\"fs\":";
  AppendInt(out, snap.Fs);
  out += ",\"f1\":";
  AppendFighter(out, snap.F1);
  out += ",\"f2\":";
  AppendFighter(out, snap.F2);
  out += ",\"drops\":";
  AppendInt(out, snap.Drops);
  // The snd field appears only when sounds were asked for, so most trace lines lack it.
  if (!sounds.empty()) {
    out += ",\"snd\":[";
    for (size_t i = 0; i < sounds.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, sounds[i]);
    }
    out += ']';
  }
  out += "}\n";
}

void AppendFightLine(std::string& out, const FightRecord& fight) {
  out += "{\"fight\":";
  AppendInt(out, fight.Index);
  out += ",\"winner\":";
  AppendInt(out, fight.Winner);
  out += ",\"ms\":";
  AppendInt(out, fight.Ms);
  out += ",\"passes\":";
  AppendInt(out, fight.Passes);
  out += ",\"health\":[";
  AppendInt(out, fight.Health[0]);
  out += ',';
  AppendInt(out, fight.Health[1]);
  out += "]}\n";
}

void AppendSummaryLine(std::string& out, const Summary& summary) {
  out += "{\"fights\":";
  AppendInt(out, summary.Fights);
  out += ",\"wins\":[";
  AppendInt(out, summary.Wins[0]);
  out += ',';
  AppendInt(out, summary.Wins[1]);
  out += "],\"unfinished\":";
  AppendInt(out, summary.Unfinished);
  out += ",\"passes\":";
  AppendInt(out, summary.Passes);
  out += ",\"wall_s\":";
  AppendFixed(out, summary.WallSeconds, 6);
  out += ",\"passes_per_s\":";
  // With no measured wall time the rate is 0 rather than a division by zero; otherwise it is
  // rounded to a whole number, e.g. 1000 passes in 0.25 s give 4000.
  const double rate =
      summary.WallSeconds > 0 ? static_cast<double>(summary.Passes) / summary.WallSeconds : 0;
  AppendFixed(out, std::round(rate), 0);
  out += "}\n";
}

}  // namespace brawlix::sim
