/*
 * Parses the impairment text into an Impairment and runs ImpairedLink, which holds each packet it
 * is given until a due time and passes it on to the inner link from Pump. Send uses a seeded
 * generator to decide whether an unreliable packet is dropped or doubled and how late it arrives;
 * reliable packets are only delayed. Pump releases what has fallen due, then pumps the inner link,
 * so nothing arrives without Pump calls.
 */
#include "net/link.h"

#include <algorithm>
#include <charconv>

namespace brawlix::net {

namespace {

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// from_chars reports an error for values past 2^64-1, so an over-long run of digits gives nullopt
// rather than a wrapped number.
std::optional<uint64_t> Digits(std::string_view text) {
  if (!IsDigits(text)) return std::nullopt;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// A fraction 0..1: digits, optionally a point and more digits.
std::optional<double> Fraction(std::string_view text) {
  // With no point, npos makes `whole` the entire text and `part` empty. ".5" and "1." fail because
  // each side that is present needs digits. "0.02" sums to 0 + 0×0.1 + 2×0.01.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (!IsDigits(whole) || (point != std::string_view::npos && !IsDigits(part))) {
    return std::nullopt;
  }
  if (whole.size() > 3 || part.size() > 9) return std::nullopt;
  double v = static_cast<double>(*Digits(whole));
  double scale = 0.1;
  for (const char c : part) {
    v += (c - '0') * scale;
    scale /= 10;
  }
  if (v > 1.0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Impairment> ParseImpairment(std::string_view text, std::string& error) {
  Impairment out;
  std::vector<std::string_view> seen;
  size_t at = 0;
  // Using <= lets the item after the last comma be read; an empty text or a trailing comma yields
  // an empty item, which fails for lack of '='.
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(at, comma - at);
    at = comma + 1;
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      error = "expected name=value, got \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    const std::string_view name = item.substr(0, eq);
    const std::string_view value = item.substr(eq + 1);
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      error = std::string(name) + " given twice";
      return std::nullopt;
    }
    seen.push_back(name);
    if (name == "delay" || name == "jitter") {
      const auto ms = Digits(value);
      if (!ms || *ms > 10000) {
        error = std::string(name) + ": expected 0..10000 ms, got \"" + std::string(value) + "\"";
        return std::nullopt;
      }
      (name == "delay" ? out.DelayMs : out.JitterMs) = static_cast<uint32_t>(*ms);
    } else if (name == "loss" || name == "dup") {
      const auto p = Fraction(value);
      if (!p) {
        error =
            std::string(name) + ": expected a fraction 0..1, got \"" + std::string(value) + "\"";
        return std::nullopt;
      }
      (name == "loss" ? out.Loss : out.Dup) = *p;
    } else if (name == "seed") {
      const auto n = Digits(value);
      if (!n) {
        error = "seed: expected plain digits, got \"" + std::string(value) + "\"";
        return std::nullopt;
      }
      out.Seed = *n;
    } else {
      error = "unknown item \"" + std::string(name) + "\"";
      return std::nullopt;
    }
  }
  return out;
}

ImpairedLink::ImpairedLink(PacketLink& inner, const Impairment& impairment)
    : inner_(inner), impairment_(impairment), random_(impairment.Seed) {}

// The same numbers from the same seed on any machine: the generator is fully specified, and the
// conversion to a fraction is our own.
double ImpairedLink::Chance() {
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

uint32_t ImpairedLink::Jitter() {
  if (impairment_.JitterMs == 0) return 0;
  // Modulo JitterMs + 1 gives 0..JitterMs inclusive, so 3 gives 0 to 3. Each call draws once, so a
  // seed repeats its delays only for the same sequence of calls.
  return static_cast<uint32_t>(random_() % (uint64_t{impairment_.JitterMs} + 1));
}

void ImpairedLink::Send(std::span<const uint8_t> bytes, Delivery delivery) {
  if (delivery == Delivery::Reliable) {
    // Delayed and jittered like the rest, but never ahead of an earlier reliable packet.
    const uint32_t due =
        std::max<uint32_t>(now_ + impairment_.DelayMs + Jitter(), lastReliableDue_);
    lastReliableDue_ = due;
    held_.push_back({due, order_++, delivery, {bytes.begin(), bytes.end()}});
    return;
  }
  // The chance draws happen only when Loss or Dup is above zero, so a zero setting takes no
  // numbers from the generator.
  if (impairment_.Loss > 0 && Chance() < impairment_.Loss) {
    ++lost_;
    return;
  }
  const int copies = impairment_.Dup > 0 && Chance() < impairment_.Dup ? 2 : 1;
  if (copies == 2) ++doubled_;
  // Each copy draws its own jitter, so the two copies may arrive apart or out of order.
  for (int i = 0; i < copies; ++i) {
    held_.push_back(
        {now_ + impairment_.DelayMs + Jitter(), order_++, delivery, {bytes.begin(), bytes.end()}});
  }
}

void ImpairedLink::Pump(uint32_t wallMs) {
  now_ = wallMs;
  // Due ones go in the order they fall due; those due together in the order sent.
  std::vector<Held> due;
  std::vector<Held> later;
  for (Held& h : held_) {
    (static_cast<int32_t>(h.Due - wallMs) > 0 ? later : due).push_back(std::move(h));
  }
  held_ = std::move(later);
  std::sort(due.begin(), due.end(), [](const Held& a, const Held& b) {
    return a.Due != b.Due ? static_cast<int32_t>(a.Due - b.Due) < 0 : a.Order < b.Order;
  });
  for (const Held& h : due) inner_.Send(h.Bytes, h.How);
  inner_.Pump(wallMs);
}

}  // namespace brawlix::net
