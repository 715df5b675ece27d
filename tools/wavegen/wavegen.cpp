// Makes the game's nine sound effects as RIFF/WAVE files: 8-bit unsigned mono PCM at 5000
// samples per second, each with its fixed number of sample bytes. The game embeds the files
// this program writes; run it (target `wavegen_update`) after changing a sound and commit the
// result. The output depends only on this source: the noise comes from a seeded generator.
//
// Usage: wavegen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 5000.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: the same noise on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Two-pole resonant band-pass (constant peak gain), retunable per sample.
class BandPass {
 public:
  double Step(double in, double centre, double q) {
    const double w = kTwoPi * std::clamp(centre, 20.0, 2400.0) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double b0 = alpha, b2 = -alpha;
    const double a0 = 1.0 + alpha, a1 = -2.0 * std::cos(w), a2 = 1.0 - alpha;
    const double out = (b0 * in + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
    x2_ = x1_;
    x1_ = in;
    y2_ = y1_;
    y1_ = out;
    return out;
  }

 private:
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass.
class LowPass {
 public:
  double Step(double in, double cutoff) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    y_ += a * (in - y_);
    return y_;
  }

 private:
  double y_ = 0;
};

using Signal = std::vector<double>;

double Seconds(size_t i) {
  return static_cast<double>(i) / kRate;
}

// Fades in over `in` seconds and out over the last `out` seconds, so every sound starts and
// ends on the silence level (the buffer behind it is silence too: no click).
void Fade(Signal& s, double in, double out) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double tEnd = Seconds(n - 1 - i);
    double g = 1.0;
    if (t < in) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / in);
    if (tEnd < out) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * tEnd / out);
    s[i] *= g;
  }
}

// Scales the loudest sample to `peak` (of full scale).
void Normalise(Signal& s, double peak) {
  double most = 0;
  for (double v : s) most = std::max(most, std::abs(v));
  if (most == 0) return;
  for (double& v : s) v *= peak / most;
}

// A falling sine: the body of a thump.
double Thump(double t, double f0, double f1, double sweep, double decay, double& phase) {
  const double f = f1 + (f0 - f1) * std::exp(-t / sweep);
  phase += kTwoPi * f / kRate;
  return std::sin(phase) * std::exp(-t / decay);
}

// A fist on a body: a short slap of filtered noise over a low, quickly falling thump.
Signal Punch(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0001);
  BandPass slap;
  LowPass body;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double thump = Thump(t, 190, 55, 0.018, 0.045, phase);
    const double crack = slap.Step(noise.Next(), 1300 - 5000 * t, 1.2) * std::exp(-t / 0.012);
    const double thud = body.Step(noise.Next(), 300) * std::exp(-t / 0.03);
    s[i] = 1.0 * thump + 1.6 * crack + 1.2 * thud;
  }
  Normalise(s, 0.95);
  Fade(s, 0.0006, 0.03);
  return s;
}

// A foot landing: heavier and longer than the punch, with a smack on top.
Signal KickHit(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0002);
  BandPass smack;
  LowPass body;
  double phase = 0, phase2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double thump = Thump(t, 150, 42, 0.03, 0.08, phase);
    const double knock = Thump(t, 320, 160, 0.01, 0.02, phase2);
    const double crack = smack.Step(noise.Next(), 1000 - 2500 * t, 0.9) * std::exp(-t / 0.02);
    const double thud = body.Step(noise.Next(), 220) * std::exp(-t / 0.06);
    s[i] = 1.1 * thump + 0.4 * knock + 1.5 * crack + 1.4 * thud;
  }
  Normalise(s, 0.97);
  Fade(s, 0.0006, 0.06);
  return s;
}

// A limb cutting the air: band-passed noise whose pitch rises and falls with the swing.
Signal Swing(size_t n, double low, double high, uint32_t seed) {
  Signal s(n);
  Noise noise(seed);
  BandPass air, air2;
  const double len = Seconds(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = Seconds(i) / len;  // 0..1 through the swing
    const double shape = std::sin(std::numbers::pi * std::pow(x, 0.7));
    const double centre = low + (high - low) * shape;
    const double v =
        air.Step(noise.Next(), centre, 2.5) + 0.5 * air2.Step(noise.Next(), centre * 1.6, 3.0);
    s[i] = v * std::pow(shape, 1.5);
  }
  Normalise(s, 0.85);
  Fade(s, 0.01, 0.03);
  return s;
}

struct Vowel {
  double F1, F2, F3;
};

// A short shout: a rough voice (pulse train with some jitter) through three formants that
// glide from the first vowel to the second, with a breathy onset.
Signal Cry(size_t n, double pitchStart, double pitchPeak, double pitchEnd, Vowel from, Vowel to,
           double breath, uint32_t seed) {
  Signal s(n);
  Noise noise(seed);
  BandPass f1, f2, f3, h;
  LowPass tilt;
  double phase = 0;
  const double len = Seconds(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double x = t / len;
    const double pitch = x < 0.25 ? pitchStart + (pitchPeak - pitchStart) * (x / 0.25)
                                  : pitchPeak + (pitchEnd - pitchPeak) * ((x - 0.25) / 0.75);
    phase += (pitch * (1.0 + 0.02 * noise.Next())) / kRate;
    phase -= std::floor(phase);
    const double glottal = tilt.Step((phase < 0.35 ? 1.0 : -0.54), 1800);  // rough pulse
    const double m = std::clamp((x - 0.1) / 0.5, 0.0, 1.0);
    const Vowel v{from.F1 + (to.F1 - from.F1) * m, from.F2 + (to.F2 - from.F2) * m,
                  from.F3 + (to.F3 - from.F3) * m};
    const double voiced = f1.Step(glottal, v.F1, 5) + 0.6 * f2.Step(glottal, v.F2, 7) +
                          0.25 * f3.Step(glottal, v.F3, 8);
    const double onset = std::exp(-t / 0.035);
    const double breathy = h.Step(noise.Next(), v.F2, 1.5) * (breath * onset + 0.08);
    const double voiceEnv =
        std::clamp(t / 0.03, 0.0, 1.0) * (x < 0.6 ? 1.0 : std::exp(-(x - 0.6) / 0.15));
    s[i] = voiced * voiceEnv + breathy;
  }
  Normalise(s, 0.9);
  Fade(s, 0.004, 0.04);
  return s;
}

// Feet pushing off in sand: two scuffs of dark noise, then the air of the leap.
Signal Leap(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0005);
  LowPass sand1, sand2;
  BandPass air;
  const double len = Seconds(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const auto scuff = [&](double at, double length) {
      if (t < at) return 0.0;
      const double d = t - at;
      return std::min(1.0, d / 0.004) * std::exp(-d / length);
    };
    const double grains =
        sand1.Step(noise.Next(), 700) * (scuff(0.0, 0.03) + 0.8 * scuff(0.07, 0.035));
    const double rumble =
        sand2.Step(noise.Next(), 160) * (scuff(0.0, 0.04) + 0.8 * scuff(0.07, 0.04));
    const double x = std::clamp((t - 0.08) / (len - 0.08), 0.0, 1.0);
    const double shape = std::sin(std::numbers::pi * x);
    const double whoosh = air.Step(noise.Next(), 350 + 900 * shape, 2.0) * 0.55 * shape * shape;
    s[i] = 2.2 * grains + 3.0 * rumble + whoosh;
  }
  Normalise(s, 0.85);
  Fade(s, 0.002, 0.05);
  return s;
}

// Springing straight up: one firm push-off and a short rising rush of air.
Signal Jump(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0006);
  LowPass sand;
  BandPass air;
  double phase = 0;
  const double len = Seconds(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double push =
        sand.Step(noise.Next(), 500) * std::min(1.0, t / 0.003) * std::exp(-t / 0.035);
    const double knock = Thump(t, 120, 70, 0.02, 0.03, phase);
    const double x = t / len;
    const double shape = std::sin(std::numbers::pi * std::pow(x, 0.6));
    const double whoosh = air.Step(noise.Next(), 400 + 1400 * x, 2.2) * shape;
    s[i] = 2.5 * push + 0.5 * knock + 0.6 * whoosh;
  }
  Normalise(s, 0.85);
  Fade(s, 0.002, 0.04);
  return s;
}

// A body hitting sand: a deep thud and a spray of soft grains that settles a little later.
Signal Drop(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0007);
  LowPass grains, dull;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    const double thud = Thump(t, 110, 38, 0.03, 0.07, phase);
    const double impact = dull.Step(noise.Next(), 180) * std::exp(-t / 0.05);
    const double spray =
        grains.Step(noise.Next(), 900) * std::min(1.0, t / 0.01) * std::exp(-t / 0.07);
    s[i] = 1.3 * thud + 3.0 * impact + 0.9 * spray;
  }
  Normalise(s, 0.95);
  Fade(s, 0.001, 0.05);
  return s;
}

// The opening of a fight: a drum stroke and a big gong whose inharmonic partials shimmer and
// die away slowly.
Signal FightStart(size_t n) {
  Signal s(n);
  Noise noise(0x5eed0009);
  LowPass mallet;
  struct Partial {
    double Freq, Amp, Decay;
  };
  const Partial partials[] = {
      {92, 1.0, 1.6},  {137, 0.7, 1.3},  {184, 0.55, 1.1},  {251, 0.45, 0.9}, {312, 0.35, 0.8},
      {409, 0.3, 0.6}, {523, 0.22, 0.5}, {688, 0.15, 0.35}, {901, 0.1, 0.25}, {1187, 0.07, 0.18}};
  double drumPhase = 0;
  std::vector<double> phases(std::size(partials), 0.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = Seconds(i);
    double gong = 0;
    for (size_t p = 0; p < std::size(partials); ++p) {
      const Partial& q = partials[p];
      // the pitch sags a little as the gong settles, and each partial beats slowly
      const double f = q.Freq * (1.0 + 0.012 * std::exp(-t / 0.4));
      phases[p] += kTwoPi * f / kRate;
      const double beat = 1.0 + 0.25 * std::sin(kTwoPi * (0.9 + 0.37 * p) * t);
      // the upper partials swell in a moment after the stroke
      const double swell = p < 3 ? 1.0 : std::min(1.0, t / (0.03 * p));
      gong += q.Amp * std::sin(phases[p]) * std::exp(-t / q.Decay) * beat * swell;
    }
    const double drum = Thump(t, 140, 60, 0.03, 0.12, drumPhase);
    const double hit = mallet.Step(noise.Next(), 600) * std::exp(-t / 0.02);
    s[i] = gong + 1.2 * drum + 2.0 * hit;
  }
  Normalise(s, 0.95);
  Fade(s, 0.001, 0.4);
  return s;
}

std::vector<uint8_t> ToBytes(const Signal& s) {
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out[i] = static_cast<uint8_t>(std::clamp(std::lround(128.0 + 127.0 * s[i]), 0L, 255L));
  }
  return out;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
void PutBytes(std::vector<uint8_t>& b, const std::string& bytes) {
  for (char c : bytes) b.push_back(static_cast<uint8_t>(c));
}

// RIFF/WAVE: "fmt " (PCM, mono, 5000 Hz, 8 bits), a "JUNK" filler chunk, "data", and for some
// sounds a trailing "LIST"/"INFO" chunk naming the sound. Odd chunks get their pad byte.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& samples, const std::string& title,
                          bool withInfo) {
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  Put32(b, 0);  // patched below
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);     // PCM
  Put16(b, 1);     // mono
  Put32(b, 5000);  // samples per second
  Put32(b, 5000);  // bytes per second
  Put16(b, 1);     // block alignment
  Put16(b, 8);     // bits per sample
  PutId(b, "JUNK");
  Put32(b, 12);
  PutBytes(b, std::string(12, '\0'));
  PutId(b, "data");
  Put32(b, static_cast<uint32_t>(samples.size()));
  for (uint8_t v : samples) b.push_back(v);
  if (samples.size() % 2 != 0) b.push_back(0);
  if (withInfo) {
    std::string name = title;
    name.push_back('\0');
    if (name.size() % 2 != 0) name.push_back('\0');
    const std::string software = std::string("Brawlix wavegen") + '\0';
    PutId(b, "LIST");
    Put32(b, static_cast<uint32_t>(4 + 8 + name.size() + 8 + software.size()));
    PutId(b, "INFO");
    PutId(b, "INAM");
    Put32(b, static_cast<uint32_t>(name.size()));
    PutBytes(b, name);
    PutId(b, "ISFT");
    Put32(b, static_cast<uint32_t>(software.size()));
    PutBytes(b, software);
  }
  const uint32_t riffSize = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return b;
}

struct Effect {
  const char* FileName;
  size_t SampleBytes;
  bool WithInfo;
  std::function<Signal(size_t)> Make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const Vowel ah{750, 1200, 2300}, ee{320, 2100, 2400}, ay{550, 1750, 2400}, oh{550, 950, 2300};
  const Effect effects[] = {
      {"cick1.wav", 1384, true, KickHit},
      {"cick2.wav", 1152, false, [](size_t n) { return Swing(n, 280, 1500, 0x5eed0003); }},
      {"kija1.wav", 1499, true,
       [&](size_t n) { return Cry(n, 200, 290, 170, ee, ah, 0.9, 0x5eed000a); }},
      {"kija2.wav", 1467, true,
       [&](size_t n) { return Cry(n, 240, 330, 210, ay, oh, 1.4, 0x5eed000b); }},
      {"move.wav", 1976, true, Leap},
      {"punch.wav", 848, false, Punch},
      {"jump.wav", 1048, false, Jump},
      {"drop.wav", 996, false, Drop},
      {"fightstart.wav", 13560, true, FightStart},
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const Effect& e : effects) {
    const std::vector<uint8_t> image = Riff(ToBytes(e.Make(e.SampleBytes)), e.FileName, e.WithInfo);
    std::ofstream out(folder / e.FileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::fprintf(stderr, "wavegen: cannot write %s\n", (folder / e.FileName).c_str());
      return 1;
    }
  }
  return 0;
}
