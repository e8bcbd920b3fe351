#pragma once

#include <QString>

#include <vector>

// Every target of the benchmark, in one table: the printed tables, the summary line, the
// verdicts and the check of bench/README.md's table of targets all read it.
enum class TJudgedBy {
    Summary,      // the wall-clock and memory figures of a full run
    Instructions, // the instruction ratios under callgrind (bench.instructions and a full run)
};

struct TTarget {
    const char *Name;
    double Limit;
    // A figure below the limit meets it; "<" targets must stay strictly below.
    bool Strict;
    // For a target not met yet: the figure it must not pass meanwhile (that of the day it was
    // set, and a margin), so that a change that makes it worse still fails. 0: none.
    double Guard;
    TJudgedBy JudgedBy;
};

const std::vector<TTarget> &Targets();

// The target of that name; aborts on a name that is not in the table (a typo in the bench).
const TTarget &Target(const char *name);

// The target as bench/README.md's table of targets writes it: "<= 1.3", "< 2", "0",
// "<= 1 500", "<= 1.1; fails above 1.21".
QString TargetText(const TTarget &target);

enum class TVerdict { Holds, Guarded, Missed };
TVerdict Judge(const TTarget &target, double value);
// "holds", "MISSED (not yet met; fails above G)", "MISSED".
QString VerdictText(const TTarget &target, TVerdict verdict);

// Compares the table of targets in the README at path ("| `name` | what | target | judged
// by | ... |" rows under "## Targets") with Targets(): every target once, with its text and its
// kind, and no other. Prints each difference; true when there is none.
bool CheckTargetsReadme(const QString &path);
