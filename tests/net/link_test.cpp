// The impaired link the network tests and the simulator's --net-impair rely on: it reads its
// settings strictly, loses and doubles about as often as told, never loses or reorders a
// reliable packet, and lets jitter reorder the rest.
#include <gtest/gtest.h>

#include "net/link.h"

namespace brawlix::net {
namespace {

// All five keys are accepted in any order, and loss=1 is accepted as the upper bound. The refusals
// cover: an empty text, a missing "=" or value, a negative number, a delay over 10000, loss above
// 1, a fraction without a digit before or after its dot, a percent sign, a non-numeric seed, a
// repeated key, a trailing comma and an unknown key.
TEST(ImpairmentTest, ReadsSettingsStrictly) {
  std::string error;
  const auto all = ParseImpairment("seed=7,dup=0.01,loss=0.025,jitter=10,delay=30", error);
  ASSERT_TRUE(all.has_value()) << error;
  EXPECT_EQ(all->DelayMs, 30u);
  EXPECT_EQ(all->JitterMs, 10u);
  EXPECT_DOUBLE_EQ(all->Loss, 0.025);
  EXPECT_DOUBLE_EQ(all->Dup, 0.01);
  EXPECT_EQ(all->Seed, 7u);
  const auto one = ParseImpairment("loss=1", error);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->Loss, 1.0);

  for (const char* bad :
       {"", "delay", "delay=", "delay=-1", "delay=10001", "loss=1.5", "loss=.5", "loss=0.",
        "dup=5%", "seed=x", "delay=1,delay=2", "delay=1,", "speed=3"}) {
    EXPECT_FALSE(ParseImpairment(bad, error).has_value()) << bad;
  }
}

TEST(ImpairedLinkTest, LosesDoublesAndReordersOnlyUnreliablePackets) {
  MemoryLinkPair pair;
  // The loss of 0.1, doubling of 0.05 and seed 3 are the rates the checks below expect.
  ImpairedLink link(pair.A(), {20, 15, 0.1, 0.05, 3});
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) {
    // The time advances 1 ms per pair of sends, so delayed and jittered packets come due over the
    // run.
    link.Pump(static_cast<uint32_t>(i));
    // Byte 0 marks the delivery (0 unreliable, 1 reliable). Bytes 1 and 2 hold the index
    // little-endian, which covers every index below 65536, so all 10000 fit.
    const std::vector<uint8_t> unreliable{0, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    link.Send(unreliable, Delivery::Unreliable);
    const std::vector<uint8_t> reliable{1, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    link.Send(reliable, Delivery::Reliable);
  }
  // A final pump well past the last send releases every packet still held back.
  link.Pump(kCount + 100);

  std::vector<uint8_t> got;
  int reliableNext = 0;
  int unreliable = 0;
  int overtaken = 0;
  int lastUnreliable = -1;
  while (pair.B().Receive(got)) {
    const int n = got[1] | got[2] << 8;
    if (got[0] == 1) {
      // Every reliable packet must arrive exactly once and in order; a gap, duplicate or swap
      // breaks the chain.
      EXPECT_EQ(n, reliableNext) << "a reliable packet lost or out of order";
      reliableNext = n + 1;
      continue;
    }
    ++unreliable;
    // An unreliable packet with a lower index than one already seen was overtaken by jitter.
    // Doubled copies that come late count too.
    if (n < lastUnreliable) ++overtaken;
    lastUnreliable = std::max(lastUnreliable, n);
  }
  EXPECT_EQ(reliableNext, kCount);
  // Each loss removes one unreliable arrival and each doubling adds one.
  EXPECT_EQ(unreliable, kCount - static_cast<int>(link.Lost()) + static_cast<int>(link.Doubled()));
  // 10 % lost and 5 % of the rest doubled, give or take what chance allows.
  EXPECT_NEAR(static_cast<double>(link.Lost()) / kCount, 0.10, 0.015);
  // Doubling is measured only over packets that survived loss. The tolerances are roughly four to
  // five standard deviations for these sample sizes.
  EXPECT_NEAR(static_cast<double>(link.Doubled()) / (kCount - link.Lost()), 0.05, 0.01);
  EXPECT_GT(overtaken, 1000);
}

TEST(ImpairedLinkTest, SameSeedSameFate) {
  // Returns the payload bytes in the order they arrived. With 30 % loss and 30 % doubling over 200
  // packets, two different seeds are very unlikely to give the same sequence.
  const auto fate = [](uint64_t seed) {
    MemoryLinkPair pair;
    ImpairedLink link(pair.A(), {5, 5, 0.3, 0.3, seed});
    for (int i = 0; i < 200; ++i) {
      link.Pump(static_cast<uint32_t>(i));
      link.Send(std::vector<uint8_t>{static_cast<uint8_t>(i)}, Delivery::Unreliable);
    }
    link.Pump(1000);
    std::vector<uint8_t> all;
    std::vector<uint8_t> got;
    while (pair.B().Receive(got)) all.push_back(got[0]);
    return all;
  };
  EXPECT_EQ(fate(1), fate(1));
  EXPECT_NE(fate(1), fate(2));
}

}  // namespace
}  // namespace brawlix::net
