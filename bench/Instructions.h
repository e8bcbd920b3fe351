#pragma once

#include <QMap>
#include <QString>

// Runs the instruction counts (Counts.h) under callgrind at n items, reps of each
// interaction, and the start-up counts to the first frame; returns instructions per
// interaction keyed "subject.interaction" ("ours.wheel", "delegate.resize",
// "start.ours", "start.bare", "start.bare_text", "start.stock_content"). Empty when valgrind is missing; failed
// children set failed.
QMap<QString, double> CountInstructions(int n, int reps, bool &failed);

// The instruction ratios that have targets, as "name value target" rows; prints the table of
// counts and ratios and returns whether every ratio holds.
bool ReportInstructions(const QMap<QString, double> &counts, int n, bool judge);
