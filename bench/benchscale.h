// SPDX-License-Identifier: GPL-3.0-or-later
// How much a benchmark measures: the full data and times, or, with
// FJK_BENCH_SMOKE set, a small fraction run once, so that a test run can see
// that every benchmark still works without waiting for its figures.
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace fjk::bench {

[[nodiscard]] inline bool smokeRun()
{
    static const bool smoke = qEnvironmentVariableIntValue("FJK_BENCH_SMOKE") != 0;
    return smoke;
}

// A count of rows, records or bytes: a hundredth of it (at least one) in a smoke run.
[[nodiscard]] inline int scaled(int full)
{
    return smokeRun() ? std::max(1, full / 100) : full;
}

// A benchmark's own minimum time: next to nothing in a smoke run (the
// library refuses 0), so one iteration is enough.
[[nodiscard]] inline double minSeconds(double full)
{
    return smokeRun() ? 1e-9 : full;
}

// A benchmark's fixed iteration count: one in a smoke run.
[[nodiscard]] inline int iterations(int full)
{
    return smokeRun() ? 1 : full;
}

} // namespace fjk::bench
