#pragma once

#include <QMap>
#include <QString>

// Runs the instruction counts (Counts.h) under callgrind at n items, reps of each
// interaction, and the start-up counts to the first frame; returns instructions per
// interaction keyed "subject.interaction" ("ours.wheel", "delegate.resize",
// "start.ours", "start.bare", "start.bare_text", "start.stock_content"). Empty when valgrind is missing; failed
// children set failed.
QMap<QString, double> CountInstructions(int n, int reps, bool &failed);

// Prints the table of counts and ratios, then each ratio that has a target with its verdict,
// and returns whether every one holds (or stays under its guard, for a target not met yet).
bool ReportInstructions(const QMap<QString, double> &counts, int n);
