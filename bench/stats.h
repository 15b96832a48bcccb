// Summaries of timed runs (median, quartiles, extremes) and ratios of runs taken side by side,
// printed as the tab-separated lines that tools/bench.sh reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace tovra::bench {

struct Summary {
  std::size_t runs = 0;
  double median = 0, q1 = 0, q3 = 0, min = 0, max = 0;
};

/// The quantile `q` (0 to 1) of `samples`, interpolated linearly between order statistics;
/// 0 for no samples.
inline double quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const double position = q * static_cast<double>(samples.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, samples.size() - 1);
  const double weight = position - static_cast<double>(below);
  return samples[below] + weight * (samples[above] - samples[below]);
}

/// Median, quartiles and extremes of `samples`.
inline Summary summarize(const std::vector<double>& samples) {
  Summary summary;
  summary.runs = samples.size();
  summary.median = quantile(samples, 0.5);
  summary.q1 = quantile(samples, 0.25);
  summary.q3 = quantile(samples, 0.75);
  summary.min = quantile(samples, 0);
  summary.max = quantile(samples, 1);
  return summary;
}

/// Prints "time NAME RUNS MEDIAN Q1 Q3 MIN MAX UNIT".
inline void printTime(const std::string& name, const std::vector<double>& samples,
                      const char* unit) {
  const Summary s = summarize(samples);
  std::printf("time\t%s\t%zu\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%s\n", name.c_str(), s.runs, s.median,
              s.q1, s.q3, s.min, s.max, unit);
}

/// Prints "ratio NAME FLOOR RATIO Q1 Q3": the ratio of the two medians, and the quartiles of
/// the ratios of the runs taken side by side (run i of `ours` over run i of `floor`), which a
/// load that comes and goes moves less than either median.
inline void printRatio(const std::string& name, const std::string& floorName,
                       const std::vector<double>& ours, const std::vector<double>& floor) {
  std::vector<double> paired;
  for (std::size_t i = 0; i < ours.size() && i < floor.size(); ++i) {
    if (floor[i] > 0) paired.push_back(ours[i] / floor[i]);
  }
  const double floorMedian = quantile(floor, 0.5);
  const double ratio = floorMedian > 0 ? quantile(ours, 0.5) / floorMedian : 0;
  std::printf("ratio\t%s\t%s\t%.4f\t%.4f\t%.4f\n", name.c_str(), floorName.c_str(), ratio,
              quantile(paired, 0.25), quantile(paired, 0.75));
}

}  // namespace tovra::bench
