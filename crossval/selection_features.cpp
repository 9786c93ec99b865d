#include "crossval/selection_features.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/output/text_writer.hpp"
#include "common/table/midpoint_floats.hpp"
#include "common/table/number_parse.hpp"

namespace crossval {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t millionths = 1000000;

// The millionths that "%.6f" writes for |value| (the exact value scaled and rounded half to
// even), or false where that route does not apply: a value of 2^52 or more in magnitude, not
// finite, or whose millionths a double cannot hold exactly.
bool six_place_units(double value, std::uint64_t& units) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  if (shift <= 0) return false;
  units = 0;
  if (shift >= 128) return true;  // below 2^-75: no millionth
  const uint128 scaled = static_cast<uint128>(mantissa) * millionths;
  const uint128 whole = scaled >> shift;
  if (whole >> 53 != 0) return false;
  const uint128 rest = scaled - (whole << shift);
  const uint128 half = static_cast<uint128>(1) << (shift - 1);
  units = static_cast<std::uint64_t>(whole);
  if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  return units >> 53 == 0;
}

}  // namespace

float as_result_table_value_by_text(double value) {
  char text[common::format_fixed_capacity];
  const char* end = common::format_fixed(text, value, 6);
  float parsed = 0.0f;
  common::parse_real(std::string_view(text, static_cast<std::size_t>(end - text)), parsed);
  return parsed;
}

float as_result_table_value(double value) {
  // The text holds units / 10^6 with value's sign. Both are exact doubles, so their quotient is
  // that decimal rounded once to double; rounding it on to float gives the decimal rounded once
  // to float unless the double lies halfway between two floats (no float's halfway point can
  // lie between the decimal and its nearest double, which would then be nearer). Only there,
  // and off the exact route, is the text written and read.
  std::uint64_t units = 0;
  if (!six_place_units(value, units)) return as_result_table_value_by_text(value);
  const double quotient = static_cast<double>(units) / static_cast<double>(millionths);
  if (common::is_float_midpoint(quotient)) return as_result_table_value_by_text(value);
  const auto magnitude = static_cast<float>(quotient);
  return std::signbit(value) ? -magnitude : magnitude;
}
void selection_features(const common::RowMatrix<double>& raw, int samples,
                        std::span<const geneclust::GeneMoments> moments,
                        const geneclust::Selection& selection, SelectionFeatures& out) {
  const int k = selection.cluster_count();
  const auto n = static_cast<std::size_t>(samples);
  out.count = k;
  out.samples = samples;
  out.relevant.resize(static_cast<std::size_t>(k) * n);
  out.mean.resize(static_cast<std::size_t>(k) * n);
  const auto normalised = [&](int feature, int s) {
    const int gene = feature - 1;
    return geneclust::normalised_value(raw[gene][s], moments[static_cast<std::size_t>(gene)]);
  };
  for (int i = 0; i < k; ++i) {
    const int feature = selection.ranking[static_cast<std::size_t>(i)].feature;
    float* row = out.relevant.data() + static_cast<std::size_t>(i) * n;
    for (int s = 0; s < samples; ++s) row[s] = as_result_table_value(normalised(feature, s));
  }
  for (int c = 0; c < k; ++c) {
    const geneclust::GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(c)];
    float* row = out.mean.data() + static_cast<std::size_t>(c) * n;
    for (int s = 0; s < samples; ++s) {
      double sum = normalised(cluster.leader, s);
      for (const geneclust::ClusterMember& member : cluster.members) {
        const double value = normalised(member.feature, s);
        sum = member.sign > 0 ? sum + value : sum - value;
      }
      row[s] = as_result_table_value(sum / cluster.member_count());
    }
  }
}

}  // namespace crossval
