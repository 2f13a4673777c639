#pragma once

// One figure of a benchmark beside its budget, in a line scripts/bench gathers into its table:
//
//   benchBudget("5,000 stock rows: request to first paint", 41.2, 60);
//   // budget | 5,000 stock rows: request to first paint | 41.2 ms | ≤ 60 ms | within

#include <cstdio>

inline void benchBudget(const char *what, double figure, double budget, const char *unit = "ms")
{
    std::printf("budget | %s | %.2f %s | ≤ %g %s | %s\n", what, figure, unit, budget, unit,
                figure <= budget ? "within" : "OVER");
    std::fflush(stdout);
}
