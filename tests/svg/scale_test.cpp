// Scales and their ticks, checked against axes worked out by hand.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "svg/scale.hpp"

namespace {

std::vector<std::string> labels_of(const std::vector<svg::Tick>& ticks) {
  std::vector<std::string> labels;
  for (const svg::Tick& tick : ticks) labels.push_back(tick.label);
  return labels;
}

TEST(LinearScale, DependencyDegreeAxis) {
  // [0, 1] onto 50..450: about five ticks means a step of 0.2, 80 units apart.
  const svg::LinearScale scale(0, 1, 50, 450);
  const std::vector<svg::Tick> ticks = scale.ticks(5);
  EXPECT_EQ(labels_of(ticks), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
  const double positions[] = {50, 130, 210, 290, 370, 450};
  ASSERT_EQ(ticks.size(), 6u);
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i].position, positions[i], 1e-9);
  EXPECT_DOUBLE_EQ(ticks[3].value, 0.6);
}

TEST(LinearScale, StepsOfOneTwoOrFive) {
  struct Case {
    double from, to;
    int count;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // An upward range (a y axis) of percentages: raw step 20, a 2 times ten.
      {0, 100, 5, {"0", "20", "40", "60", "80", "100"}},
      // Raw step 3: below sqrt(10) rounds to 2.
      {0, 24, 8, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24"}},
      // Raw step 0.085: 8.5 hundredths rounds up to one tenth; ticks only inside the domain.
      {0.13, 0.47, 4, {"0.2", "0.3", "0.4"}},
      {-3, 3, 6, {"-3", "-2", "-1", "0", "1", "2", "3"}},
      // Raw step 1,250: 1.25 thousands rounds to 1.
      {0, 5000, 4, {"0", "1,000", "2,000", "3,000", "4,000", "5,000"}},
  };
  for (const Case& c : cases) {
    const svg::LinearScale scale(c.from, c.to, 300, 100);
    EXPECT_EQ(labels_of(scale.ticks(c.count)), c.labels) << c.from << ".." << c.to;
  }
  // 0 to 100 onto 300 (bottom) .. 100 (top): 20 lands 40 units above the bottom.
  EXPECT_DOUBLE_EQ(svg::LinearScale(0, 100, 300, 100)(20), 260);
}

TEST(LogScale, RankAxisOfFiftyThousandGenes) {
  // Ranks 1..50,500 onto 90..1170: log10(50,500) = 4.70329, so a decade is
  // 1080 / 4.70329 = 229.626 units.
  const svg::LogScale scale(1, 50500, 90, 1170);
  const std::vector<svg::Tick> ticks = scale.ticks();
  std::vector<svg::Tick> majors;
  for (const svg::Tick& tick : ticks)
    if (!tick.label.empty()) majors.push_back(tick);
  EXPECT_EQ(labels_of(majors), (std::vector<std::string>{"1", "10", "100", "1,000", "10,000"}));
  const double positions[] = {90, 319.626, 549.253, 778.879, 1008.506};
  ASSERT_EQ(majors.size(), 5u);
  for (std::size_t i = 0; i < majors.size(); ++i)
    EXPECT_NEAR(majors[i].position, positions[i], 1e-3);
  // 2..9 in each of the four full decades, then 20,000 to 50,000 of the fifth.
  EXPECT_EQ(ticks.size(), 5u + 4 * 8 + 4);
  EXPECT_DOUBLE_EQ(ticks.back().value, 50000);
  EXPECT_NEAR(ticks.back().position, 1169.008, 1e-3);
}

TEST(LogScale, LabelsEveryTickOfAShortDomain) {
  EXPECT_EQ(labels_of(svg::LogScale(1, 8, 0, 100).ticks()),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  // A single gene: the domain is widened to one decade.
  EXPECT_DOUBLE_EQ(svg::LogScale(1, 1, 0, 100)(10), 100);
  EXPECT_THROW(svg::LogScale(0, 10, 0, 100), std::invalid_argument);
}

}  // namespace
