#pragma once

#include <QString>

// Instruction counts under callgrind: what one interaction costs in instructions, which no
// load on the machine can move. The child runs under valgrind --tool=callgrind with
// instrumentation and collection off; it fills its window, switches instrumentation on, and
// for each interaction collects only around the input and the event passes that follow it,
// then dumps the counts under the interaction's name (one callgrind file per dump).

// The child: subject is "ours" (a shown TForm2), "limit+count" (the limit with a stock add
// button and a count line) or "delegate" (TDelegateWindow); n items, reps of each interaction.
int RunCountProbe(const char *programName, const QString &subject, int n, int reps);
