/*
 * Measures the cost of the list window in instructions rather than time, then judges the results
 * as ratios against simpler windows. CountInstructions starts child programs under valgrind's
 * callgrind, lets each write its dumps to a temporary directory, and gathers them through
 * ReadCounts into one map keyed "subject.interaction". ReportInstructions takes that map, prints a
 * table, and compares the derived ratios with the limits from Targets(). The keys are the only
 * link between the two halves, so a key changed on one side reads as 0 on the other.
 */
#include "Instructions.h"
#include "Targets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {
QString Fixed(double v, int decimals = 2)
{
    return QString::number(v, 'f', decimals);
}

void Print(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

// The callgrind files of one run: each dump names its trigger ("Client Request: wheel") and
// its total; the run's last file (program termination) is the one without a request.
void ReadCounts(const QDir &dir, const QString &prefix, const QString &fallbackKey, QMap<QString, double> &counts)
{
    // The wildcard is needed because callgrind adds suffixes to the output name when a run dumps
    // more than once. No run's prefix may therefore be the start of another's while both have
    // files in the directory.
    const QStringList files = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A request line in the file replaces this key. With an empty fallback, a file without a
        // request is dropped below; with "ours" and prefix "start" it becomes "start.ours".
        QString key = fallbackKey;
        // Stays -1 when the file holds no totals or summary line, which keeps such a file out of
        // the map, while a real total of 0 is still recorded.
        double total = -1;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            static const QByteArray request = "desc: Trigger: Client Request: ";
            if (line.startsWith(request))
                key = QString::fromUtf8(line.mid(request.size()));
            else if (line.startsWith("totals:") || line.startsWith("summary:"))
                total = line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
        if (!key.isEmpty() && total >= 0)
            counts.insert(prefix + QLatin1Char('.') + key, total);
    }
}

// One child process to run. Prefix must equal the name given to the callgrind output file, since
// it serves both to find the dumps and to begin their keys.
struct TRun {
    QString Prefix;       // "ours", "start.ours", ...
    QString FallbackKey;  // key of the run's final dump, empty to ignore it
    QStringList Args;     // valgrind options and the program
    double Divisor = 1;   // reps for interactions
};
} // namespace

QMap<QString, double> CountInstructions(int n, int reps, bool &failed)
{
    QMap<QString, double> counts;
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    // The empty map is how ReportInstructions learns that nothing was counted; failed is left as
    // the caller set it.
    if (valgrind.isEmpty())
        return counts;
    QTemporaryDir dir;
    // The interaction children are this same executable, started again with "--child count".
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-bare-window"));
    auto out = [&](const QString &name) { return QStringLiteral("--callgrind-out-file=") + dir.filePath(name); };
    const QStringList tool = {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet")};
    std::vector<TRun> runs;
    for (const char *subject : {"ours", "limit+count", "delegate"}) {
        const QString name = QLatin1String(subject);
        runs.push_back({name, QString(),
                        tool + QStringList{QStringLiteral("--instr-atstart=no"), QStringLiteral("--collect-atstart=no"),
                                           out(name), self, QStringLiteral("--child"), QStringLiteral("count"), name,
                                           QString::number(n), QString::number(reps)},
                        double(reps)});
    }
    // From the process's start to the end of the event pass of its first frame.
    const QString probe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-startup-probe"));
    runs.push_back({QStringLiteral("start"), QStringLiteral("ours"), tool + QStringList{out(QStringLiteral("start")), probe}});
    runs.push_back({QStringLiteral("start"), QStringLiteral("bare"), tool + QStringList{out(QStringLiteral("start")), bare}});
    runs.push_back({QStringLiteral("start"), QStringLiteral("bare_text"),
                    tool + QStringList{out(QStringLiteral("start")), bare, QStringLiteral("--bold-text")}});
    runs.push_back({QStringLiteral("start"), QStringLiteral("stock_content"),
                    tool + QStringList{out(QStringLiteral("start")), bare, QStringLiteral("--same-content")}});

    // The runs are independent: three at a time.
    std::vector<std::unique_ptr<QProcess>> children;
    size_t next = 0, done = 0;
    std::vector<bool> finished(runs.size(), false);
    std::vector<QProcess *> running(runs.size(), nullptr);
    // Waits without a time limit for run k, then moves its figures into counts. A crash or a
    // nonzero exit sets failed, but whatever dumps exist are still read and the other runs go on.
    // Nothing here resets failed, so the caller must initialise it.
    auto collect = [&](size_t k) {
        QProcess *child = running[k];
        child->waitForFinished(-1);
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0) {
            std::fprintf(stderr, "bench: %s under callgrind failed\n", qUtf8Printable(runs[k].Args.join(QLatin1Char(' '))));
            failed = true;
        }
        // Read into a map of its own so that the divisor touches this run's figures only. A dump
        // covers all repetitions: 4,000,000 instructions over 20 reps is stored as 200,000.
        QMap<QString, double> one;
        QDir d(dir.path());
        const QString prefix = runs[k].Prefix;
        ReadCounts(d, prefix, runs[k].FallbackKey, one);
        for (auto it = one.cbegin(); it != one.cend(); ++it)
            counts.insert(it.key(), it.value() / runs[k].Divisor);
        // Dumps must be gone before the next run with the same prefix is read. A leftover "start"
        // file has no request line, so it would be taken for the next run's and stored under that
        // run's fallback key.
        for (const QString &f : d.entryList({prefix + QLatin1Char('*')}, QDir::Files))
            d.remove(f);
        finished[k] = true;
        ++done;
    };
    // Start-up runs share one file name: they run one by one, after the interactions.
    const size_t interactionRuns = 3;
    // These are the subjects pushed first into runs, so interactionRuns must match the number of
    // names in that loop. They can overlap because their prefixes differ, and all are started
    // before the first collect, which blocks.
    for (next = 0; next < interactionRuns; ++next) {
        children.push_back(std::make_unique<QProcess>());
        running[next] = children.back().get();
        // Errors of the child appear directly on the bench's own stderr. Its standard output stays
        // in the QProcess unread, as the figures come from the dump files.
        running[next]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running[next]->start(valgrind, runs[next].Args);
    }
    for (size_t k = 0; k < interactionRuns; ++k)
        collect(k);
    for (; next < runs.size(); ++next) {
        children.push_back(std::make_unique<QProcess>());
        running[next] = children.back().get();
        running[next]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running[next]->start(valgrind, runs[next].Args);
        // Collecting inside the loop is what keeps the start-up runs apart: each one's files are
        // read and removed before the next start.
        collect(next);
    }
    return counts;
}

bool ReportInstructions(const QMap<QString, double> &counts, int n)
{
    Print(QString());
    if (counts.isEmpty()) {
        Print(QStringLiteral("Instructions: valgrind not found, not counted"));
        // A machine without valgrind passes, as there is nothing to judge.
        return true;
    }
    // A missing key gives 0, and ratio turns a zero divisor into 0 as well, so a lost measurement
    // on either side ends up as a ratio of 0.
    auto c = [&](const QString &key) { return counts.value(key); };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    auto k = [](double v) { return Fixed(v / 1e3, 0) + QLatin1Char('k'); };
    Print(QStringLiteral("Instructions per interaction at %1 items (callgrind; input and the event passes after it)").arg(n));
    // A negative width aligns left, a positive one right. The widths are repeated in the row
    // format below and have to change together.
    Print(QStringLiteral("%1 %2 %3 %4 %5").arg(QStringLiteral("interaction"), -12).arg(QStringLiteral("ours"), 10)
              .arg(QStringLiteral("limit+count"), 12).arg(QStringLiteral("delegate"), 10).arg(QStringLiteral("ours/yardstick"), 16));
    struct TRow {
        const char *Key;
        const char *Yardstick;
    };
    // Each row names the yardstick its last column divides by. The limit+count column shows "-"
    // where that subject has no figure for the interaction.
    for (const TRow &row : {TRow{"click", "limit+count"}, TRow{"wheel", "delegate"}, TRow{"page", "delegate"},
                            TRow{"key", "delegate"}, TRow{"resize", "delegate"}, TRow{"remove", "delegate"}}) {
        const QString key = QLatin1String(row.Key);
        const double ours = c(QStringLiteral("ours.") + key);
        const double lc = c(QStringLiteral("limit+count.") + key);
        const double dl = c(QStringLiteral("delegate.") + key);
        Print(QStringLiteral("%1 %2 %3 %4 %5").arg(key, -12).arg(k(ours), 10).arg(lc > 0 ? k(lc) : QStringLiteral("-"), 12)
                  .arg(k(dl), 10)
                  .arg(Fixed(ratio(ours, c(QLatin1String(row.Yardstick) + QLatin1Char('.') + key)), 3) + QLatin1Char(' ')
                           + QLatin1String(row.Yardstick), 16));
    }
    Print(QStringLiteral("first frame: ours %1M, bare window with one bold text line %2M, bare window %3M, "
                         "stock widgets showing the same content %4M")
              .arg(Fixed(c(QStringLiteral("start.ours")) / 1e6, 2), Fixed(c(QStringLiteral("start.bare_text")) / 1e6, 2),
                   Fixed(c(QStringLiteral("start.bare")) / 1e6, 2), Fixed(c(QStringLiteral("start.stock_content")) / 1e6, 2)));

    // The figures of the instruction targets (Targets.cpp), by name.
    auto of = [&](const char *interaction, const char *yardstick) {
        return ratio(c(QStringLiteral("ours.") + QLatin1String(interaction)),
                     c(QLatin1String(yardstick) + QLatin1Char('.') + QLatin1String(interaction)));
    };
    // The keys must match the target names in Targets() exactly; an instruction target not listed
    // here reads as 0 and is missed. Note that "updown_delegate" comes from the interaction called
    // "key".
    const QMap<QString, double> figures{
        {QStringLiteral("click_limitcount"), of("click", "limit+count")},
        {QStringLiteral("wheel_delegate"), of("wheel", "delegate")},
        {QStringLiteral("resize_delegate"), of("resize", "delegate")},
        {QStringLiteral("page_delegate"), of("page", "delegate")},
        {QStringLiteral("updown_delegate"), of("key", "delegate")},
        {QStringLiteral("remove_delegate"), of("remove", "delegate")},
        {QStringLiteral("firstframe_text"), ratio(c(QStringLiteral("start.ours")), c(QStringLiteral("start.bare_text")))},
        {QStringLiteral("firstframe_stock"),
         ratio(c(QStringLiteral("start.ours")), c(QStringLiteral("start.stock_content")))},
    };
    bool holds = true;
    QString summary;
    Print(QStringLiteral("Instruction targets"));
    for (const TTarget &t : Targets()) {
        if (t.JudgedBy != TJudgedBy::Instructions)
            continue;
        const double value = figures.value(QLatin1String(t.Name));
        // A ratio that could not be taken (0) fails.
        const TVerdict verdict = value > 0 ? Judge(t, value) : TVerdict::Missed;
        // One missed target makes the result false for good, but the loop continues so that the
        // remaining verdicts are printed too.
        holds = holds && verdict != TVerdict::Missed;
        Print(QStringLiteral("  %1 %2 %3  %4").arg(QLatin1String(t.Name), -18).arg(Fixed(value, 3), 8)
                  .arg(QStringLiteral("<= %1").arg(t.Limit), -6).arg(VerdictText(t, verdict)));
        summary += QStringLiteral(" %1=%2").arg(QLatin1String(t.Name), Fixed(value, 3));
    }
    // Repeats the figures on a single line, as in "instructions: click_limitcount=1.500
    // wheel_delegate=0.900"; each piece brings its own leading space.
    Print(QStringLiteral("instructions:") + summary);
    return holds;
}
