// listbox-items-bench: times and sizes the list against its two yardsticks and prints a table
// ending in one summary line. Every measurement runs in a fresh child process (this program
// started again with --child), so the parent only spawns, collects "@key=value" lines and
// takes medians.
#include "BenchUtil.h"
#include "Counts.h"
#include "Instructions.h"
#include "Probes.h"
#include "Targets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The defaults are the sizes of a full run. PeerSizes and OursSizes start empty, so a config has
// to come from MakeConfig(), which fills both lists and replaces most sizes for the quick run.
struct TConfig {
    bool Quick = false;
    int Runs = 5;
    // Built by MakeConfig() from PeerSizes, LimitN and BigN: sorted and without duplicates, so
    // that no size gets two rows in the report.
    std::vector<int> OursSizes; // every size ours is timed at
    int LimitN = 10000;         // ours against the limit, and memory
    int BigN = 20000;           // growth BigN / LimitN, flatness at BigN
    // Has to be one of PeerSizes: the peer ratio reads the samples of ours and of the peer at
    // exactly this size, and both are timed there because PeerSizes also goes into OursSizes.
    int PeerN = 5000;           // ours against the peer
    std::vector<int> PeerSizes;
    // The peer is quadratic (about 100 s at 5 000 items) and two hundred times slower than
    // ours, far from any target: it runs in this many of the runs only.
    int PeerRuns = 1;
    int RemoveN = 10000;
    int Removals = 1000;
    int RemovedFew = 500;    // add/remove cycles on top of this many removed items...
    int RemovedMany = 10000; // ... and of this many
    int RemovedCycles = 200;
    int WakeMs = 1000;
    // Counted in clicks, not items: at two items per click, a window of 100 covers 200 added
    // items. MakeConfig() sets it again from BigN.
    int FlatWindow = 100; // clicks compared at the start and at the end
    int InteractSmallN = 1000; // interactions at BigN are set against the same at this size
    int InteractReps = 41;
    // A start-up takes about 15 ms and a single one varies by a third on a shared machine:
    // each run starts ours and the bare window this many times, one after the other.
    int StartupPairs = 6;
    // The adds that targets set against each other (ours and the limit at LimitN, ours at
    // BigN) are taken in turns, this many times per run.
    int AddTurns = 2;
    int SettleMs = 50; // event loop run before each kind of interaction
    // Heap per item at this size too, once; then, where that says it fits in HugeCapBytes,
    // ours with HugeN items, the first and last HugeWindow clicks compared.
    int LargeN = 100000;
    int HugeN = 1000000;
    int HugeWindow = 1000;
    // The cast comes before the shift because 3 << 30 does not fit in a 32-bit int. The value is 3
    // 221 225 472 bytes, which the report, dividing by 1e9, prints as 3.2 GB.
    std::int64_t HugeCapBytes = std::int64_t(3) << 30;
    int HugeMinutes = 10;
    // The screen reader's answers: at these sizes, each key this many times, each given this
    // long; a slower answer is printed as over it.
    std::vector<int> AtspiSizes{2000, 20000};
    // These names are passed to the script and come back inside its keys. The report compares them
    // with "ours" to tell which answers count for the target, so that spelling has to stay.
    std::vector<const char *> AtspiSubjects{"ours", "delegate"};
    int AtspiReps = 3;
    int AtspiTimeoutS = 5;
};

// Gives sizes that are consistent with each other. A full run times ours at 1000, 5000, 10000 and
// 20000 items; a quick one at 100, 200 and 400. The screen reader's settings keep their full
// values, since the quick run leaves that part out.
TConfig MakeConfig(bool quick, int runs)
{
    TConfig c;
    c.Quick = quick;
    c.Runs = runs;
    if (quick) {
        c.LimitN = 200;
        c.BigN = 400;
        c.PeerN = 100;
        c.PeerSizes = {100};
        c.RemoveN = 200;
        c.Removals = 50;
        c.RemovedFew = 20;
        c.RemovedMany = 200;
        c.RemovedCycles = 10;
        c.InteractSmallN = 100;
        c.WakeMs = 20;
        c.InteractReps = 2;
        c.StartupPairs = 1;
        c.AddTurns = 1;
        c.SettleMs = 5;
        c.LargeN = 400;
        c.HugeN = 1000;
        c.HugeWindow = 50;
    } else {
        c.PeerSizes = {1000, 5000};
    }
    // Ours is timed at every size of the peer, so that each peer row has a row of ours to be set
    // against.
    c.OursSizes = c.PeerSizes;
    c.OursSizes.push_back(c.LimitN);
    c.OursSizes.push_back(c.BigN);
    std::sort(c.OursSizes.begin(), c.OursSizes.end());
    // unique() drops equal neighbours and nothing else, which is why the sort comes first. It
    // matters as soon as LimitN or BigN equals one of the peer's sizes.
    c.OursSizes.erase(std::unique(c.OursSizes.begin(), c.OursSizes.end()), c.OursSizes.end());
    // BigN items take BigN / 2 clicks, and a window is at most a quarter of those, so the first
    // and last windows cannot overlap at BigN. With 20000 items a quarter is 2500 clicks and the
    // cap of 100 holds; with 400 items it is 50.
    c.FlatWindow = std::min(100, c.BigN / 2 / 4);
    return c;
}

// Every sample of every key over the runs, and the last text seen for each key.
struct TSamples {
    // Keys are the child's prefix and its own key, such as "add.ours.10000.total_ns". Repeated
    // runs append to the same vector, which is what the medians are taken over.
    QMap<QString, QVector<double>> Values;
    // Holds values that are not numbers, such as the reason why a part was skipped or ended. The
    // report tests for the presence of these keys to choose what to print.
    QMap<QString, QString> Texts;

    double Median(const QString &key) const
    {
        // Sorts a copy, so the stored samples keep the order in which they came. An even count
        // averages the two in the middle: 1, 2, 3 and 10 give 2.5. A key without samples gives 0,
        // which the report's ratio() accepts as a divisor.
        QVector<double> v = Values.value(key);
        if (v.isEmpty())
            return 0;
        std::sort(v.begin(), v.end());
        const int n = int(v.size());
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

// Set when a child does not start, crashes, or exits with a non-zero code; main() turns it into
// exit code 1. A child ended at one of its limits does not set it, because that is an expected
// outcome with its own text in the report.
bool gFailed = false;

QString Fixed(double v, int decimals = 2)
{
    return QString::number(v, 'f', decimals);
}

// For the code outside the report functions, which define a local med bound to their own samples
// that hides this one.
double med(const TSamples &s, const QString &key)
{
    return s.Median(key);
}

// MemAvailable of /proc/meminfo, in bytes (0 when unknown).
std::int64_t AvailableBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    // The line reads "MemAvailable:   16000000 kB". Skipping the 13 characters of the label and
    // trimming leaves the number as the first field, and the factor 1024 turns the kernel's kB
    // into bytes.
    for (const QByteArray &line : meminfo.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The instruction counts: items in the window for `--instructions`, and inputs of each kind.
constexpr int kInstructionsSmallN = 2000;
// Shared by both ways of counting: `--instructions` pairs it with kInstructionsSmallN, a full run
// with BigN.
constexpr int kInstructionsReps = 10;

// Stores the "@key=value" lines of a child's output under prefix.
void ParseResults(const QByteArray &output, const QString &prefix, TSamples &samples)
{
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines) {
        // The first '=' separates key from value, so a text value may contain further ones. Lines
        // without a leading '@' are passed over, which lets a child print other things on the same
        // stream.
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('@') || eq < 0)
            continue;
        // Drops the '@' and puts the prefix in front: "@total_ns=1200" under "add.ours.200."
        // becomes a sample of 1200 for "add.ours.200.total_ns".
        const QString key = prefix + QString::fromUtf8(line.mid(1, eq - 1));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        bool isNumber = false;
        // The value itself decides where it goes: one that parses as a number is added to the
        // samples, and any other replaces the previous text of its key.
        const double number = value.toDouble(&isNumber);
        if (isNumber)
            samples.Values[key].push_back(number);
        else
            samples.Texts[key] = value;
    }
}

// Resident bytes of another process, or -1.
std::int64_t ResidentBytesOf(qint64 pid)
{
    // The second field of statm is the resident size in pages, so 1000 pages of 4096 bytes give
    // 4096000. The -1 for a process that is already gone stays below any cap, so Collect() does
    // not take it for one that grew too large.
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Limits of one child: it is ended when it grows past RssCap bytes resident, or runs longer
// than Minutes (0: no cap).
struct TLimits {
    std::int64_t RssCap = 0;
    // Generous on purpose for children without limits of their own: it is there to end one that
    // hangs, and a peer run alone takes minutes.
    int Minutes = 30;
};

// A child started and not yet collected (the quick run starts them all at once).
struct TPendingChild {
    // Held by pointer because a QProcess can be neither copied nor moved, while this struct has to
    // move into gPending. The process stays at the same address throughout.
    std::unique_ptr<QProcess> Process;
    QString Description;
    QString Prefix;
    // Not owned. The samples have to live until the child is collected, which in the quick run is
    // at the end of Measure().
    TSamples *Samples;
    // Taken just before the start and handed to Done, which subtracts it from a time that the
    // child reports.
    std::int64_t SpawnNs;
    // Called for a child that exited with code 0, and possibly long after RunChild() has returned,
    // so whatever it captures by reference must still exist at the final CollectAll().
    std::function<void(const TSamples &, std::int64_t)> Done;
    TLimits Limits;
};

// In the quick run, children run side by side: it proves the harness, its figures mean nothing.
bool gParallel = false;
// Filled in the quick run alone and emptied by CollectAll(). Otherwise each child is collected
// before the next one starts, so that no two of them compete for the machine while being timed.
std::vector<TPendingChild> gPending;

// Waits for one child, enforcing its limits, and then stores what it printed. Three outcomes: a
// clean exit stores its lines and calls Done; a child ended at a limit keeps its partial lines and
// gains an "ended" text; a failed one stores nothing and sets gFailed.
bool Collect(TPendingChild &pending)
{
    const TLimits &limits = pending.Limits;
    QProcess &child = *pending.Process;
    QElapsedTimer clock;
    // The minutes are counted from here. For a child run on its own that is right after its start;
    // in the quick run it has already been running while earlier ones were collected.
    clock.start();
    bool finished = false, capped = false;
    QString reason;
    // Wakes up every 200 ms to look at the limits. The wait also takes in the child's output, so a
    // child that prints a lot does not block on a full pipe.
    while (!(finished = child.waitForFinished(200))) {
        // waitForFinished() also returns false for a process that is no longer running. Without
        // this exit the loop would keep turning until the time limit.
        if (child.state() == QProcess::NotRunning)
            break;
        // Sampled about five times a second, so a fast-growing child can be somewhat past the cap
        // when it is ended. That is why the caps are set to half of the available memory at most.
        if (limits.RssCap > 0 && ResidentBytesOf(child.processId()) > limits.RssCap) {
            reason = QStringLiteral("ended when it grew past %1 GB resident").arg(double(limits.RssCap) / 1e9, 0, 'f', 2);
            capped = true;
        } else if (limits.Minutes > 0 && clock.elapsed() > qint64(limits.Minutes) * 60000) {
            reason = QStringLiteral("ended after %1 minutes").arg(limits.Minutes);
            capped = true;
        }
        if (capped) {
            std::fprintf(stderr, "bench: %s %s\n", qUtf8Printable(pending.Description), qUtf8Printable(reason));
            child.kill();
            // Waits for the killed process to be gone before its output is read, so that
            // everything it printed up to then is included.
            child.waitForFinished(10000);
            break;
        }
    }
    const QByteArray output = child.readAllStandardOutput();
    if (capped) {
        ParseResults(output, pending.Prefix, *pending.Samples);
        // The report looks for this key: "huge.ended" replaces the figures of the very large list
        // with the reason.
        pending.Samples->Texts[pending.Prefix + QStringLiteral("ended")] = reason;
        return false;
    }
    // Nothing from a failed child is stored, so a crash halfway cannot mix partial figures into
    // the medians of the other runs.
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s failed (%s, exit code %d)\n", qUtf8Printable(pending.Description),
                     finished ? "finished" : "did not finish", child.exitCode());
        gFailed = true;
        return false;
    }
    // Parsed twice: once under bare keys, for Done to find "painted_ns" without knowing any
    // prefix, and once under the prefix into the shared samples.
    TSamples one;
    ParseResults(output, QString(), one);
    ParseResults(output, pending.Prefix, *pending.Samples);
    if (pending.Done)
        pending.Done(one, pending.SpawnNs);
    return true;
}

// Runs program with args; the "@key=value" lines it prints are stored under prefix. done, if
// given, gets the child's own lines and the monotonic time it was spawned at. In the quick run
// the child is only started, and collected by CollectAll().
bool RunChild(const QString &program, const QStringList &args, const QString &prefix, TSamples &samples,
              const QProcessEnvironment *env = nullptr,
              std::function<void(const TSamples &, std::int64_t)> done = {}, const TLimits &limits = {})
{
    // The initialisers follow the order of TPendingChild's fields. The 0 is SpawnNs, which gets
    // its value just before the start.
    TPendingChild pending{std::make_unique<QProcess>(), program + QLatin1Char(' ') + args.join(QLatin1Char(' ')), prefix,
                          &samples, 0, std::move(done), limits};
    QProcess &child = *pending.Process;
    // The child's messages go straight to the parent's standard error; its standard output stays
    // separate, to be parsed for results.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The process keeps its own copy, so the environment may be a local variable of the caller
    // even when the child is collected later.
    if (env)
        child.setProcessEnvironment(*env);
    // Read before start(), so that creating the process and loading the program count in the
    // start-up time.
    pending.SpawnNs = MonotonicNs();
    child.start(program, args);
    if (!child.waitForStarted(30000)) {
        std::fprintf(stderr, "bench: %s did not start\n", qUtf8Printable(pending.Description));
        gFailed = true;
        return false;
    }
    // Returning true here means started, not succeeded. A failure that shows up later reaches
    // main() through gFailed.
    if (gParallel) {
        gPending.push_back(std::move(pending));
        return true;
    }
    return Collect(pending);
}

// Collects in the order of starting. The results of the calls are not needed, since each failure
// sets gFailed. With nothing pending, as in a full run, it does nothing.
void CollectAll()
{
    for (TPendingChild &pending : gPending)
        Collect(pending);
    gPending.clear();
}

// AddKey("ours", 10000, "total_ns") gives "add.ours.10000.total_ns". The pattern must stay the
// same as the prefix in the add helper of Measure(), or the report finds no samples and prints
// zeros.
QString AddKey(const char *variant, int n, const char *what)
{
    return QStringLiteral("add.%1.%2.%3").arg(QLatin1String(variant)).arg(n).arg(QLatin1String(what));
}

// The platforms the interactions and start-up are measured on: always offscreen, and xcb
// when an X server can be had (a private Xvfb, else the one in DISPLAY).
struct TPlatform {
    // Part of the keys "start.<name>." and "act.<name>.", so two platforms in one run need
    // different names.
    QString Name;
    QProcessEnvironment Env;
};

// Owns the private X server for as long as the xcb children need it; destroying the object ends
// the server.
class TXServer
{
public:
    // Starts a private Xvfb if there is one; returns the display to use, or an empty string.
    QString Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (!xvfb.isEmpty()) {
            // Keeps the server's messages on standard error out of the stream that the display
            // number is read from.
            FServer.setProcessChannelMode(QProcess::SeparateChannels);
            // With -displayfd 1 the server picks a free display itself and writes its number to
            // standard output once it accepts clients. That avoids a clash with a display in use
            // and the need to poll for readiness.
            FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
            QByteArray number;
            QElapsedTimer clock;
            clock.start();
            // Reads until the newline, because a number can arrive in pieces and "9" might be the
            // start of "99". The loop also ends when the server fails to start, closes its output,
            // or has used up about ten seconds.
            while (FServer.waitForStarted(10000) && !number.contains('\n') && clock.elapsed() < 10000
                   && FServer.waitForReadyRead(10000 - int(clock.elapsed())))
                number += FServer.readAllStandardOutput();
            // An output of "99" and a newline becomes ":99", the form that DISPLAY takes.
            if (number.contains('\n'))
                return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
            // A server that gave no number is stopped before the caller's own display is tried
            // instead.
            Stop();
        }
        return qEnvironmentVariable("DISPLAY");
    }
    // Can be called more than once: main() calls it after measuring, and the destructor's call
    // then finds nothing running.
    void Stop()
    {
        if (FServer.state() == QProcess::NotRunning)
            return;
        // Asks first, so that the server can remove its lock file and socket, and kills it only
        // when it is still there after five seconds.
        FServer.terminate();
        if (!FServer.waitForFinished(5000))
            FServer.kill();
        FServer.waitForFinished(5000);
    }
    ~TXServer() { Stop(); }

private:
    QProcess FServer;
};

// The heap per item at the large size, then, when that says it fits, the very large list.
void MeasureLarge(const TConfig &c, TSamples &s, const QString &self)
{
    const QStringList huge{QStringLiteral("--child"), QStringLiteral("add"), QStringLiteral("ours"), QString::number(c.HugeN),
                           QString::number(c.HugeWindow)};
    if (c.Quick) {
        // Small sizes, side by side with the rest: nothing to guard.
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("memory"), QString::number(c.LargeN)},
                 QStringLiteral("large."), s);
        RunChild(self, huge, QStringLiteral("huge."), s);
        return;
    }
    // Is 0 when the amount is unknown. Any positive guess is then too large, and both steps are
    // skipped.
    const std::int64_t available = AvailableBytes();
    // The child at LargeN also builds a tenth as many of each kind of object alone.
    const double perItemGuess = 1.2 * std::max(med(s, QStringLiteral("mem.all")), med(s, QStringLiteral("mem.resident")));
    // At 5000 bytes per item the guess is 6000, so 100000 items need 600 MB, and the step runs
    // when at least 1.2 GB is available. Half is left to the rest of the machine.
    if (perItemGuess * c.LargeN > available / 2) {
        // The texts under "large.skipped" and "huge.skipped" are what the report prints in place
        // of the figures. Both are set here, as the second step has nothing to estimate from
        // without the first.
        s.Texts[QStringLiteral("large.skipped")] =
            QStringLiteral("%1 items would take about %2 GB at %3 bytes per item, of %4 GB available")
                .arg(c.LargeN).arg(Fixed(perItemGuess * c.LargeN / 1e9, 1)).arg(Fixed(perItemGuess, 0))
                .arg(Fixed(double(available) / 1e9, 1));
        s.Texts[QStringLiteral("huge.skipped")] = QStringLiteral("the heap per item at %1 items was not measured").arg(c.LargeN);
        return;
    }
    std::fprintf(stderr, "  memory, %d items\n", c.LargeN);
    // The limits are half of the available memory and 10 minutes, in the order of TLimits' fields.
    RunChild(self, {QStringLiteral("--child"), QStringLiteral("memory"), QString::number(c.LargeN)},
             QStringLiteral("large."), s, nullptr, {}, {available / 2, 10});
    CollectAll();
    // Run only where it fits: the heap and resident bytes per item at LargeN, times HugeN, and
    // a margin; the child is ended past the cap all the same.
    const double perItem = std::max(med(s, QStringLiteral("large.all")), med(s, QStringLiteral("large.resident")));
    // The last factor is the margin. 2900 bytes per item give 3.19 GB, which fits under the cap of
    // 3.22 GB; 3000 give 3.3 GB, and the list is skipped.
    const double estimate = perItem * c.HugeN * 1.1;
    // The smaller of the two applies: the full 3.22 GB is allowed from about 6.44 GB of available
    // memory on, and half of what there is below that.
    const std::int64_t cap = std::min<std::int64_t>(c.HugeCapBytes, available / 2);
    // A perItem of 0 means that the child at LargeN gave no figures. It is tested first, since an
    // estimate of 0 would otherwise pass as fitting.
    if (perItem <= 0 || estimate > double(cap)) {
        s.Texts[QStringLiteral("huge.skipped")] =
            perItem <= 0 ? QStringLiteral("the heap per item at %1 items was not measured").arg(c.LargeN)
                         : QStringLiteral("at %1 bytes per item (measured at %2 items), %3 items would take about %4 GB; "
                                          "it runs under %5 GB")
                               .arg(Fixed(perItem, 0)).arg(c.LargeN).arg(c.HugeN).arg(Fixed(estimate / 1e9, 1))
                               .arg(Fixed(double(cap) / 1e9, 1));
        return;
    }
    std::fprintf(stderr, "  ours, %d items\n", c.HugeN);
    RunChild(self, huge, QStringLiteral("huge."), s, nullptr, {}, {cap, c.HugeMinutes});
}

// The screen-reader figure: its own X server, window manager and session bus (atspi-answer.sh).
void MeasureScreenReader(const TConfig &c, TSamples &s, const QString &self)
{
    const QString script = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("atspi-answer.sh"));
    // The script's arguments go by position: this program, the timeout in seconds, the
    // repetitions, and then one "subject:items" pair per measurement, such as "ours:2000".
    QStringList args{script, self, QString::number(c.AtspiTimeoutS), QString::number(c.AtspiReps)};
    for (int n : c.AtspiSizes)
        for (const char *subject : c.AtspiSubjects)
            args << QStringLiteral("%1:%2").arg(QLatin1String(subject)).arg(n);
    // The first four entries are the script and its fixed arguments; what remains is the list of
    // pairs.
    std::fprintf(stderr, "  screen reader's answers, %s\n", qUtf8Printable(args.mid(4).join(QLatin1Char(' '))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main() sets this variable to offscreen when the caller has not set it. Left in place it
    // would keep the measured windows off the script's X server.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // No memory cap, and 20 minutes for all pairs together, since the script is a single child
    // here.
    RunChild(QStringLiteral("bash"), args, QStringLiteral("atspi."), s, &env, {}, {0, 20});
}

// Runs every child in an order chosen so that figures later divided by each other are taken close
// together in time. All children are collected by the time it returns, so the caller may stop the
// X server afterwards.
void Measure(const TConfig &c, TSamples &s, const QVector<TPlatform> &platforms)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-bare-window"));
    auto add = [&](const char *variant, int n) {
        std::fprintf(stderr, "  %s, %d items\n", variant, n);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("add"), QLatin1String(variant), QString::number(n),
                        QString::number(c.FlatWindow)},
                 QStringLiteral("add.%1.%2.").arg(QLatin1String(variant)).arg(n), s);
    };
    // Takes the raw lines of the start-up children, whose useful value is worked out in the
    // callback instead. It has to outlive the final CollectAll(), because pending children point
    // to it.
    TSamples ignored;
    // The sample is the time of the first paint minus the time of the spawn, so both have to be
    // read from the same monotonic clock. A spawn at 1 000 000 000 ns and a paint at 1 015 000 000
    // give 15 ms.
    auto startup = [&](const QString &program, const QStringList &args, const TPlatform &platform, const char *who) {
        // Captured by value below, because in the quick run this function has returned long before
        // the callback is called.
        const QString key = QStringLiteral("start.%1.%2_ns").arg(platform.Name, QLatin1String(who));
        RunChild(program, args, QString(), ignored, &platform.Env, [&s, key](const TSamples &one, std::int64_t spawn) {
            // A child that exited well but reported no paint adds no sample, rather than a large
            // negative one.
            if (!one.Values.value(QStringLiteral("painted_ns")).isEmpty())
                s.Values[key].push_back(one.Values[QStringLiteral("painted_ns")].front() - double(spawn));
        });
    };
    auto interact = [&](const TPlatform &platform) {
        std::fprintf(stderr, "  interactions, %s, %d and %d items\n", qUtf8Printable(platform.Name), c.InteractSmallN,
                     c.BigN);
        // One child measures both sizes, so the growth between them compares figures of the same
        // process.
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("interact"), QString::number(c.InteractSmallN),
                        QString::number(c.BigN), QString::number(c.InteractReps), QString::number(c.SettleMs)},
                 QStringLiteral("act.%1.").arg(platform.Name), s, &platform.Env);
    };
    // The program's own entry sequence in a program linked as the real one is (the bench itself
    // links the test libraries, whose loading would count).
    const QString startupProbe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-startup-probe"));
    // Once each unmeasured, so that both start from a warm file cache.
    if (!c.Quick)
        for (const TPlatform &platform : platforms) {
            RunChild(startupProbe, {}, QString(), ignored, &platform.Env);
            RunChild(bare, {}, QString(), ignored, &platform.Env);
            RunChild(bare, {QStringLiteral("--bold-text")}, QString(), ignored, &platform.Env);
        }

    // With 5 runs and 2 turns, ours at LimitN and at BigN, the limit and limit+count each get 10
    // samples, ours at the other sizes 5, and the peer 1.
    for (int run = 1; run <= c.Runs; ++run) {
        std::fprintf(stderr, "bench: run %d of %d\n", run, c.Runs);
        // LimitN and BigN are left to the turns below, which would otherwise be joined by an extra
        // sample taken away from its counterparts.
        for (int n : c.OursSizes)
            if (n != c.LimitN && n != c.BigN)
                add("ours", n);
        // A single add varies by a third from one second to the next on a shared machine: the
        // figures that are set against each other are taken one right after the other.
        for (int turn = 0; turn < c.AddTurns; ++turn) {
            add("ours", c.LimitN);
            add("limit", c.LimitN);
            add("ours", c.BigN);
            add("limit+count", c.LimitN);
        }
        if (run <= c.PeerRuns)
            for (int n : c.PeerSizes)
                add("peer", n);
        std::fprintf(stderr, "  removal, wake-ups, start-up\n");
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("remove"), QString::number(c.RemoveN),
                        QString::number(c.Removals)},
                 QStringLiteral("remove."), s);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("removed"), QString::number(c.RemovedFew),
                        QString::number(c.RemovedMany), QString::number(c.RemovedCycles)},
                 QStringLiteral("removed."), s);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("wakeups"), QString::number(c.WakeMs)},
                 QStringLiteral("wake."), s);
        // Has to stay ahead of MeasureLarge(), which estimates from these "mem." figures whether
        // the larger sizes fit.
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("memory"), QString::number(c.LimitN)},
                 QStringLiteral("mem."), s);
        // Once is enough for heap figures, and the very large list is too long to repeat in each
        // run.
        if (run == 1)
            MeasureLarge(c, s, self);
        for (const TPlatform &platform : platforms) {
            // The three programs alternate, so a slow moment of the machine falls on all of them
            // alike. With 5 runs of 6 rounds, each gets 30 samples per platform.
            for (int pair = 0; pair < c.StartupPairs; ++pair) {
                startup(startupProbe, {}, platform, "ours");
                startup(bare, {QStringLiteral("--bold-text")}, platform, "bare_text");
                startup(bare, {}, platform, "bare");
            }
            interact(platform);
        }
    }
    if (!c.Quick)
        MeasureScreenReader(c, s, self);
    // In the quick run this is where the children's results come in. It must happen while ignored
    // and the caller's samples still exist.
    CollectAll();
}

// The report goes to standard output, while progress and errors go to standard error, so the table
// can be redirected on its own.
void Print(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

// The screen reader's answers, printed; the slowest of ours over every key and size (a
// timeout counts as its limit, and is printed as over it).
struct TScreenReaderFigure {
    // In seconds, while the answers arrive in milliseconds.
    double Worst = 0;
    bool Over = false;     // some answer did not come in time
    bool Measured = false; // some answer of ours came, or timed out
    bool Failed = false;   // some measurement of ours did not run to its end
    // Decides the exit code of `--screen-reader`, whereas the verdict of the summary looks at the
    // failures of ours alone.
    bool AnyFailed = false; // of ours or the delegate's
    // Set when the script reported that it could not measure here; main() then returns the exit
    // code for a skipped test.
    bool Unavailable = false;
};

// Prints the table and gathers the figure in one pass, for both the full report and
// `--screen-reader`. In the quick run and when unavailable, Measured stays false, which tells the
// caller that Worst is not a figure.
TScreenReaderFigure ReportScreenReader(const TConfig &c, const TSamples &s)
{
    auto med = [&](const QString &key) { return s.Median(key); };
    TScreenReaderFigure f;
    Print(QString());
    Print(QStringLiteral("A screen reader's answer after a key: from the key to the moment an AT-SPI client that does what "
                         "Orca does on the focus event (role, states, index in parent, and the list's focused item "
                         "searched one object at a time when the list offers no selection) has it; ms, median of %1 "
                         "(in brackets: the index in parent alone)").arg(c.AtspiReps));
    if (c.Quick) {
        Print(QStringLiteral("  not run in the quick run"));
    } else if (s.Texts.contains(QStringLiteral("atspi.unavailable"))) {
        Print(QStringLiteral("  not measured: %1").arg(s.Texts[QStringLiteral("atspi.unavailable")]));
        f.Unavailable = true;
    } else {
        QString header = QStringLiteral("%1").arg(QStringLiteral("key"), -8);
        for (int n : c.AtspiSizes)
            for (const char *subject : c.AtspiSubjects)
                header += QStringLiteral("%1").arg(QStringLiteral("%1 %2").arg(QLatin1String(subject)).arg(n), 22);
        Print(header);
        for (const char *key : {"end", "pageup", "right", "tab"}) {
            QString row = QStringLiteral("%1").arg(QLatin1String(key), -8);
            for (int n : c.AtspiSizes)
                for (const char *subject : c.AtspiSubjects) {
                    // For example "atspi.ours.2000.end.", which is completed with the name of the
                    // value looked for.
                    const QString base = QStringLiteral("atspi.%1.%2.%3.").arg(QLatin1String(subject)).arg(n).arg(QLatin1String(key));
                    const bool ours = QLatin1String(subject) == QLatin1String("ours");
                    QString cell;
                    // Tested in this order: answers that came, then timeouts, then a key that
                    // moved no focus. A cell with none of the three counts as failed.
                    if (!s.Values.value(base + QStringLiteral("answer_ms")).isEmpty()) {
                        const double answer = med(base + QStringLiteral("answer_ms"));
                        cell = QStringLiteral("%1 (%2)").arg(Fixed(answer, 0), Fixed(med(base + QStringLiteral("index_ms")), 0));
                        if (ours) {
                            // From milliseconds to seconds: an answer of 1850 ms counts as 1.85.
                            f.Worst = std::max(f.Worst, answer / 1e3);
                            f.Measured = true;
                        }
                    } else if (!s.Values.value(base + QStringLiteral("over_s")).isEmpty()) {
                        cell = QStringLiteral(">%1 s").arg(med(base + QStringLiteral("over_s")));
                        if (ours) {
                            // Already in seconds, so it goes in undivided: a timeout of 5 s makes
                            // the worst at least 5. Over records that this is a lower bound, to be
                            // printed with ">".
                            f.Worst = std::max(f.Worst, med(base + QStringLiteral("over_s")));
                            f.Over = f.Measured = true;
                        }
                    } else if (!s.Values.value(base + QStringLiteral("unmoved")).isEmpty()) {
                        // Neither a measurement nor a failure: it sets no flag, and the other keys
                        // decide.
                        cell = QStringLiteral("no focus move");
                    } else {
                        cell = QStringLiteral("failed");
                        // The reason for this key if there is one, else the reason given for the
                        // whole subject at this size, as when no key could be tried.
                        const QString why = s.Texts.value(base + QStringLiteral("failed"),
                                                          s.Texts.value(QStringLiteral("atspi.%1.%2.failed").arg(QLatin1String(subject)).arg(n)));
                        if (!why.isEmpty())
                            std::fprintf(stderr, "bench: screen reader, %s at %d items, %s: %s\n", subject, n, key, qUtf8Printable(why));
                        f.Failed = f.Failed || ours;
                        f.AnyFailed = true;
                    }
                    row += QStringLiteral("%1").arg(cell, 22);
                }
            Print(row);
        }
    }

    return f;
}

// Turns the samples into tables, then into the named figures that the targets are judged by. It
// reads the samples without changing them, and a key without samples counts as 0 throughout.
void Report(const TConfig &c, const TSamples &s, const QVector<TPlatform> &platforms)
{
    auto med = [&](const QString &key) { return s.Median(key); };
    // The totals are in nanoseconds: 250 000 000 ns for 10000 items is 25 us per item.
    auto perItemUs = [&](const char *variant, int n) { return med(AddKey(variant, n, "total_ns")) / n / 1e3; };
    // Gives 0 when the divisor is missing or 0, so that a measurement that failed prints as 0.00
    // and not as infinity.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };

    Print(QStringLiteral("listbox-items benchmark: %1 run(s), medians, offscreen platform%2%3")
              .arg(c.Runs).arg(platforms.size() > 1 ? QStringLiteral(" (interactions and start-up on xcb too)") : QString())
              .arg(c.Quick ? QStringLiteral(", quick sizes (figures mean nothing)") : QString()));
    Print(QString());
    Print(QStringLiteral("Adding items: two per click, the event loop run once after each click"));
    Print(QStringLiteral("(in click: us/item spent in the click or build itself; the rest is the event pass, mostly painting)"));
    Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
              .arg(QStringLiteral("variant"), -11).arg(QStringLiteral("items"), 7).arg(QStringLiteral("total ms"), 10)
              .arg(QStringLiteral("us/item"), 9).arg(QStringLiteral("in click"), 9)
              .arg(QStringLiteral("first %1 ms").arg(c.FlatWindow), 14)
              .arg(QStringLiteral("last %1 ms").arg(c.FlatWindow), 13).arg(QStringLiteral("last/first"), 11));
    auto addRow = [&](const char *variant, int n) {
        const double first = med(AddKey(variant, n, "first_ns"));
        const double last = med(AddKey(variant, n, "last_ns"));
        Print(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                  .arg(QLatin1String(variant), -11).arg(n, 7).arg(Fixed(med(AddKey(variant, n, "total_ns")) / 1e6, 1), 10)
                  .arg(Fixed(perItemUs(variant, n), 1), 9).arg(Fixed(med(AddKey(variant, n, "step_ns")) / n / 1e3, 1), 9)
                  .arg(Fixed(first / 1e6), 14).arg(Fixed(last / 1e6), 13).arg(Fixed(ratio(last, first)), 11));
    };
    for (int n : c.OursSizes)
        addRow("ours", n);
    addRow("limit", c.LimitN);
    addRow("limit+count", c.LimitN);
    for (int n : c.PeerSizes)
        addRow("peer", n);

    Print(QString());
    Print(QStringLiteral("Resident memory over the empty shown window"));
    Print(QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("variant"), -11).arg(QStringLiteral("items"), 7)
              .arg(QStringLiteral("MiB"), 10).arg(QStringLiteral("bytes/item"), 11));
    // The delta can be shown per item because it is taken against the same window while still
    // empty. Divided by 1048576 it is in MiB, unlike the GB figures further down, which divide by
    // 1e9.
    auto rssRow = [&](const char *variant, int n) {
        const double delta = med(AddKey(variant, n, "rss_delta"));
        Print(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(variant), -11).arg(n, 7)
                  .arg(Fixed(delta / 1048576.0, 1), 10).arg(Fixed(delta / n, 0), 11));
    };
    rssRow("ours", c.LimitN);
    rssRow("limit", c.LimitN);
    for (int n : c.PeerSizes)
        rssRow("peer", n);
    // The prefix selects the child that the figures come from, "mem." at LimitN or "large." at
    // LargeN. A "skipped" text under the same prefix replaces the row.
    auto heapRow = [&](const QString &prefix, int n) {
        if (s.Texts.contains(prefix + QStringLiteral("skipped"))) {
            Print(QStringLiteral("  ours at %1 items: not measured: %2").arg(n).arg(s.Texts[prefix + QStringLiteral("skipped")]));
            return;
        }
        Print(QStringLiteral("  ours at %1 items, heap bytes per item by kind: items' own data %2, row widgets %3 "
                             "(%4 rows of %5 bytes; all %6; resident %7)")
                  .arg(n)
                  .arg(Fixed(med(prefix + QStringLiteral("item")), 0), Fixed(med(prefix + QStringLiteral("rows")), 0),
                       Fixed(med(prefix + QStringLiteral("row_widgets")), 0),
                       Fixed(med(prefix + QStringLiteral("row")), 0), Fixed(med(prefix + QStringLiteral("all")), 0),
                       Fixed(med(prefix + QStringLiteral("resident")), 0)));
    };
    heapRow(QStringLiteral("mem."), c.LimitN);
    heapRow(QStringLiteral("large."), c.LargeN);

    // The very large list: per add, the last clicks against the first, and its memory.
    const bool hugeRan = !s.Values.value(QStringLiteral("huge.total_ns")).isEmpty();
    const double hugeFlat = ratio(med(QStringLiteral("huge.last_ns")), med(QStringLiteral("huge.first_ns")));
    const double hugePeakGb = med(QStringLiteral("huge.peak_rss")) / 1e9;
    Print(QString());
    Print(QStringLiteral("Ours with %1 items (two per click, the event loop run once after each)").arg(c.HugeN));
    // The order goes from the most specific reason to the least: skipped beforehand, ended at a
    // limit, failed, and only then the figures.
    if (s.Texts.contains(QStringLiteral("huge.skipped")))
        Print(QStringLiteral("  not run: %1").arg(s.Texts[QStringLiteral("huge.skipped")]));
    else if (s.Texts.contains(QStringLiteral("huge.ended")))
        Print(QStringLiteral("  %1").arg(s.Texts[QStringLiteral("huge.ended")]));
    else if (!hugeRan)
        Print(QStringLiteral("  failed (see above)"));
    else
        Print(QStringLiteral("  %1 s in all, %2 us per item; first %3 clicks %4 ms, last %3 %5 ms, last/first %6; "
                             "peak resident %7 GB, heap %8 bytes per item")
                  .arg(Fixed(med(QStringLiteral("huge.total_ns")) / 1e9, 1), Fixed(med(QStringLiteral("huge.total_ns")) / c.HugeN / 1e3, 1))
                  .arg(c.HugeWindow)
                  .arg(Fixed(med(QStringLiteral("huge.first_ns")) / 1e6, 1), Fixed(med(QStringLiteral("huge.last_ns")) / 1e6, 1),
                       Fixed(hugeFlat), Fixed(hugePeakGb, 2), Fixed(med(QStringLiteral("huge.heap_delta")) / c.HugeN, 0)));

    Print(QString());
    Print(QStringLiteral("Removing the selected item (%1 removals from %2 items, spread over the list)")
              .arg(c.Removals).arg(c.RemoveN));
    Print(QStringLiteral("  us/removal: mean %1, median %2, slowest %3")
              .arg(Fixed(med(QStringLiteral("remove.total_ns")) / c.Removals / 1e3, 1))
              .arg(Fixed(med(QStringLiteral("remove.median_ns")) / 1e3, 1))
              .arg(Fixed(med(QStringLiteral("remove.max_ns")) / 1e3, 1)));

    // removedKey(500, "cycle_ns") gives "removed.500.cycle_ns", matching the "removed." prefix in
    // Measure() and the count that the child puts into its own keys.
    auto removedKey = [](int removed, const char *what) {
        return QStringLiteral("removed.%1.%2").arg(removed).arg(QLatin1String(what));
    };
    Print(QString());
    Print(QStringLiteral("Add/remove cycles on top of removed items (%1 cycles: two added, both selected and removed)")
              .arg(c.RemovedCycles));
    Print(QStringLiteral("%1 %2 %3").arg(QStringLiteral("removed items"), 14).arg(QStringLiteral("ms/cycle"), 10)
              .arg(QStringLiteral("bytes/removed item"), 19));
    // The second figure spreads the growth in resident memory over the removed items, which shows
    // what each of them leaves behind.
    for (int removed : {c.RemovedFew, c.RemovedMany})
        Print(QStringLiteral("%1 %2 %3").arg(removed, 14).arg(Fixed(med(removedKey(removed, "cycle_ns")) / 1e6, 3), 10)
                  .arg(Fixed(med(removedKey(removed, "rss_delta")) / removed, 0), 19));

    // The value is in nanoseconds: the printing below divides it by 1e6, and the ratios need no
    // unit.
    auto startMs = [&](const TPlatform &p, const char *who) {
        return med(QStringLiteral("start.%1.%2_ns").arg(p.Name, QLatin1String(who)));
    };
    // The judged ratio uses the first platform, which main() makes the offscreen one, and the bare
    // window with text. The other combinations are printed for comparison.
    const double oursStart = startMs(platforms.front(), "ours");
    const double bareStart = startMs(platforms.front(), "bare_text");
    Print(QString());
    Print(QStringLiteral("Start-up, process spawn to the first paint event of the window, against a bare Qt window "
                         "that draws one bold line of text (and one that draws nothing)"));
    for (const TPlatform &p : platforms)
        Print(QStringLiteral("  %1 ours %2 ms, bare window with text %3 ms, ratio %4; bare window %5 ms, ratio %6")
                  .arg(p.Name + QLatin1Char(':'), -10)
                  .arg(Fixed(startMs(p, "ours") / 1e6, 1), Fixed(startMs(p, "bare_text") / 1e6, 1),
                       Fixed(ratio(startMs(p, "ours"), startMs(p, "bare_text"))), Fixed(startMs(p, "bare") / 1e6, 1),
                       Fixed(ratio(startMs(p, "ours"), startMs(p, "bare")))));
    if (platforms.size() < 2)
        Print(QStringLiteral("  (no X server: xcb not measured)"));

    // Every interaction at BigN against the same at InteractSmallN, in the same run.
    struct TInteraction {
        const char *Key;
        const char *Label;
    };
    const TInteraction interactions[] = {
        {"wheel_ns", "wheel notch"}, {"page_ns", "page of scrolling"}, {"resize_ns", "window resize"},
        {"updown_ns", "Up/Down"},    {"endhome_ns", "End/Home"},      {"remove_ns", "remove selected"},
        {"hover_ns", "hover start"},
    };
    auto actMs = [&](const TPlatform &p, int n, const char *key) {
        return med(QStringLiteral("act.%1.%2.%3").arg(p.Name).arg(n).arg(QLatin1String(key))) / 1e6;
    };
    // The largest growth over all interactions and platforms is what gets judged, so one slow
    // interaction cannot hide behind the others. 0.50 ms at the small size and 0.60 ms at BigN
    // give 1.2.
    double interactionGrowth = 0;
    QString worst;
    Print(QString());
    Print(QStringLiteral("Interactions, input to the end of the repaint it causes (ms, median of %1 each)").arg(c.InteractReps));
    Print(QStringLiteral("%1 %2 %3 %4 %5").arg(QStringLiteral("interaction"), -18).arg(QStringLiteral("platform"), -10)
              .arg(QStringLiteral("%1 items").arg(c.InteractSmallN), 12).arg(QStringLiteral("%1 items").arg(c.BigN), 12)
              .arg(QStringLiteral("growth"), 8));
    for (const TPlatform &p : platforms)
        for (const TInteraction &act : interactions) {
            const double small = actMs(p, c.InteractSmallN, act.Key), big = actMs(p, c.BigN, act.Key);
            const double growth = ratio(big, small);
            if (growth > interactionGrowth) {
                interactionGrowth = growth;
                worst = QStringLiteral("%1, %2").arg(QLatin1String(act.Label), p.Name);
            }
            Print(QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(act.Label), -18).arg(p.Name, -10)
                      .arg(Fixed(small, 3), 12).arg(Fixed(big, 3), 12).arg(Fixed(growth), 8));
        }
    // Compares a jump over the whole list with a step of one item at the same size, and keeps the
    // worse platform.
    double endHomeStep = 0;
    for (const TPlatform &p : platforms) {
        const double r = ratio(actMs(p, c.BigN, "endhome_ns"), actMs(p, c.BigN, "updown_ns"));
        endHomeStep = std::max(endHomeStep, r);
        Print(QStringLiteral("  End/Home / one Up/Down step at %1 items, %2: %3").arg(c.BigN).arg(p.Name).arg(Fixed(r)));
    }
    Print(QStringLiteral("  largest growth: %1 (%2)").arg(Fixed(interactionGrowth), worst));

    const TScreenReaderFigure atspi = ReportScreenReader(c, s);
    const double atspiWorst = atspi.Worst;
    const bool atspiOver = atspi.Over, atspiMeasured = atspi.Measured, atspiFailed = atspi.Failed;

    Print(QString());
    Print(QStringLiteral("Timer events per second (all objects), %1 ms windows").arg(c.WakeMs));
    Print(QStringLiteral("  idle %1 (paints %2, running animations %3)")
              .arg(Fixed(med(QStringLiteral("wake.idle_per_s")), 1))
              .arg(med(QStringLiteral("wake.idle_paints")))
              .arg(med(QStringLiteral("wake.idle_running"))));
    Print(QStringLiteral("  one picture hovered %1 (running animations %2, of that part %3; receivers: %4)")
              .arg(Fixed(med(QStringLiteral("wake.hover_per_s")), 1))
              .arg(med(QStringLiteral("wake.hover_running")))
              .arg(med(QStringLiteral("wake.hover_running_part")))
              .arg(s.Texts.value(QStringLiteral("wake.hover_receivers"))));
    Print(QStringLiteral("  after the pointer left %1 (running animations %2)")
              .arg(Fixed(med(QStringLiteral("wake.after_per_s")), 1))
              .arg(med(QStringLiteral("wake.after_running"))));

    Print(QString());
    Print(QStringLiteral("Design levers, ours at %1 items (limit at %2)").arg(c.BigN).arg(c.LimitN));
    Print(QStringLiteral("  most child widgets under one widget: %1 (limit %2, peer at %3: %4)")
              .arg(med(AddKey("ours", c.BigN, "largest_fan_out"))).arg(med(AddKey("limit", c.LimitN, "largest_fan_out")))
              .arg(c.PeerN).arg(med(AddKey("peer", c.PeerN, "largest_fan_out"))));
    Print(QStringLiteral("  items shown %1, visible widgets %2 of %3 (limit: %4 of %5)")
              .arg(med(AddKey("ours", c.BigN, "shown_items"))).arg(med(AddKey("ours", c.BigN, "visible_widgets")))
              .arg(med(AddKey("ours", c.BigN, "widgets"))).arg(med(AddKey("limit", c.LimitN, "visible_widgets")))
              .arg(med(AddKey("limit", c.LimitN, "widgets"))));
    Print(QStringLiteral("  widgets per item %1, animation objects before any hover %2")
              .arg(med(AddKey("ours", c.BigN, "parts_per_item"))).arg(med(AddKey("ours", c.BigN, "animations"))));

    // Both are per item at the same size, so this equals the ratio of the totals: 30 us against 25
    // us gives 1.2.
    const double R = ratio(perItemUs("ours", c.LimitN), perItemUs("limit", c.LimitN));
    // Totals, not times per item: with twice as many items, a cost that is linear gives 2 and a
    // quadratic one gives 4.
    const double G = ratio(med(AddKey("ours", c.BigN, "total_ns")), med(AddKey("ours", c.LimitN, "total_ns")));
    // Stays near 1 while a click costs the same however many items are already there.
    const double F = ratio(med(AddKey("ours", c.BigN, "last_ns")), med(AddKey("ours", c.BigN, "first_ns")));
    const double P = ratio(perItemUs("ours", c.PeerN), perItemUs("peer", c.PeerN));
    const double M = ratio(med(AddKey("ours", c.LimitN, "rss_delta")), med(AddKey("limit", c.LimitN, "rss_delta")));
    const double W = med(QStringLiteral("wake.idle_per_s"));
    const double S = ratio(oursStart, bareStart);
    // The cost of a cycle on top of many removed items against the same on top of few; near 1 when
    // removed items do not slow down later work.
    const double D = ratio(med(removedKey(c.RemovedMany, "cycle_ns")), med(removedKey(c.RemovedFew, "cycle_ns")));
    const double L = ratio(perItemUs("ours", c.LimitN), perItemUs("limit+count", c.LimitN));

    // The figures of the summary's targets (Targets.cpp), by name.
    const QMap<QString, double> figures{
        {QStringLiteral("limit_ratio_10k"), R},
        {QStringLiteral("growth_20k_10k"), G},
        {QStringLiteral("flat_last_first"), F},
        {QStringLiteral("peer_ratio_5k"), P},
        {QStringLiteral("rss_ratio_10k"), M},
        {QStringLiteral("idle_wakeups"), W},
        {QStringLiteral("startup_ratio"), S},
        {QStringLiteral("interaction_growth"), interactionGrowth},
        {QStringLiteral("endhome_step_ratio"), endHomeStep},
        {QStringLiteral("removed_growth"), D},
        {QStringLiteral("limitcount_ratio_10k"), L},
        {QStringLiteral("heap_item_10k"), med(QStringLiteral("mem.all"))},
        {QStringLiteral("heap_item_100k"), med(QStringLiteral("large.all"))},
        {QStringLiteral("million_last_first"), hugeFlat},
        {QStringLiteral("million_peak_gb"), hugePeakGb},
        {QStringLiteral("atspi_answer_s"), atspiWorst},
    };
    Print(QString());
    Print(QStringLiteral("limit+count is the limit writing a count line after each step, as the window does: "
                         "ours / limit+count at %1 = %2 (limitcount_ratio_10k, the fair floor)")
              .arg(c.LimitN).arg(Fixed(L, 3)));
    Print(QString());
    Print(QStringLiteral("Targets%1").arg(c.Quick ? QStringLiteral(" (not judged at quick sizes)") : QString()));
    // A figure that was not taken: why, instead of a value.
    QMap<QString, QString> notTaken;
    if (s.Texts.contains(QStringLiteral("large.skipped")))
        notTaken[QStringLiteral("heap_item_100k")] = QStringLiteral("not measured");
    // Both figures of the very large list come from the same child, so they are missing together
    // and share the reason.
    if (!hugeRan)
        notTaken[QStringLiteral("million_last_first")] = notTaken[QStringLiteral("million_peak_gb")] =
            s.Texts.contains(QStringLiteral("huge.ended")) ? QStringLiteral("ended") : QStringLiteral("not run");
    // Only ours matters here: the delegate list may fail without taking away the figure. The quick
    // run is named first, as nothing was tried there.
    if (c.Quick || !atspiMeasured || atspiFailed)
        notTaken[QStringLiteral("atspi_answer_s")] = c.Quick         ? QStringLiteral("not run")
                                                     : atspiFailed ? QStringLiteral("failed")
                                                                   : QStringLiteral("not measured");
    // Gives a figure as text: "-" when it was not taken, ">" in front when it is a lower bound.
    // Limits of 100 and more are printed without decimals, so a figure judged against 1500 reads
    // 1234 and not 1234.000. Target() aborts on a misspelt name.
    auto shown = [&](const char *target, int decimals) {
        const TTarget &t = Target(target);
        const QString name = QLatin1String(t.Name);
        const double value = figures.value(name);
        if (notTaken.contains(name))
            return QStringLiteral("-");
        if (name == QLatin1String("atspi_answer_s") && atspiOver)
            return QLatin1Char('>') + Fixed(value, 1);
        return Fixed(value, t.Limit >= 100 ? 0 : decimals);
    };
    // A new Summary target also needs an entry of the same name in figures, because value() gives
    // 0 for a name it does not find.
    for (const TTarget &t : Targets()) {
        if (t.JudgedBy != TJudgedBy::Summary)
            continue;
        const QString name = QLatin1String(t.Name);
        const bool over = name == QLatin1String("atspi_answer_s") && atspiOver;
        // An answer that did not come in time is missed without a comparison, since the value at
        // hand is the time waited and not the time needed.
        const QString verdict = c.Quick                 ? QString()
                                : notTaken.contains(name) ? notTaken[name]
                                : over                    ? QStringLiteral("MISSED")
                                                          : VerdictText(t, Judge(t, figures.value(name)));
        Print(QStringLiteral("  %1 %2 %3  %4").arg(name, -21).arg(shown(t.Name, 3), 8).arg(TargetText(t), -8).arg(verdict));
    }
    Print(QString());
    // The first call fills %1 to %9 and the second %10 to %16, so a new figure belongs at the end
    // of both the text and the second call. Figures that may be missing go through shown(), which
    // can put "-" in their place.
    Print(QStringLiteral("summary: limit_ratio_10k=%1 growth_20k_10k=%2 flat_last_first=%3 peer_ratio_5k=%4 "
                         "rss_ratio_10k=%5 idle_wakeups=%6 startup_ratio=%7 interaction_growth=%8 endhome_step_ratio=%9 "
                         "removed_growth=%10 limitcount_ratio_10k=%11 heap_item_10k=%12 heap_item_100k=%13 "
                         "million_last_first=%14 million_peak_gb=%15 atspi_answer_s=%16")
              .arg(Fixed(R, 3), Fixed(G, 3), Fixed(F, 3), Fixed(P, 4), Fixed(M, 3), QString::number(W, 'g', 4),
                   Fixed(S, 3), Fixed(interactionGrowth, 3), Fixed(endHomeStep, 3))
              .arg(Fixed(D, 3), Fixed(L, 3), shown("heap_item_10k", 0), shown("heap_item_100k", 0),
                   shown("million_last_first", 3), shown("million_peak_gb", 2), shown("atspi_answer_s", 2)));
}

// Runs one probe and returns its exit code, which Collect() reads as success or failure. The
// argument positions have to match the lists built in Measure(), MeasureLarge() and the other
// callers.
int RunChildMode(int argc, char **argv)
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    // A missing or unreadable number becomes 0; the argc tests below make sure that the required
    // ones are there.
    auto intArg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    if (mode == QLatin1String("add") && argc >= 6)
        return RunAddProbe(argv[0], QString::fromLocal8Bit(argv[3]), intArg(4), intArg(5));
    if (mode == QLatin1String("remove") && argc >= 5)
        return RunRemoveProbe(argv[0], intArg(3), intArg(4));
    if (mode == QLatin1String("removed") && argc >= 6)
        return RunRemovedProbe(argv[0], intArg(3), intArg(4), intArg(5));
    if (mode == QLatin1String("wakeups") && argc >= 4)
        return RunWakeupProbe(argv[0], intArg(3));
    // The settle time is optional, and its fallback of 50 equals the default of TConfig::SettleMs.
    if (mode == QLatin1String("interact") && argc >= 6)
        return RunInteractionProbe(argv[0], intArg(3), intArg(4), intArg(5), argc >= 7 ? intArg(6) : 50);
    if (mode == QLatin1String("memory") && argc >= 4)
        return RunMemoryProbe(argv[0], intArg(3));
    if (mode == QLatin1String("atspi") && argc >= 5)
        return RunAtspiProbe(argv[0], QString::fromLocal8Bit(argv[3]), intArg(4));
    if (mode == QLatin1String("count") && argc >= 6)
        return RunCountProbe(argv[0], QString::fromLocal8Bit(argv[3]), intArg(4), intArg(5));
    std::fprintf(stderr, "bench: unknown child mode\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Measured on the offscreen platform unless the caller chose another; children inherit it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the QCoreApplication below, since a process can have one application object and
    // a probe with windows needs a different kind.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChildMode(argc, argv);

    bool quick = false;
    bool instructionsOnly = false;
    int screenReaderN = 0;
    bool oursOnly = false;
    int runs = 5;
    // An option with a value takes the next argument as well. One whose number is missing or not
    // positive, such as `--runs 0`, ends in the usage text and exit code 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--instructions") == 0) {
            instructionsOnly = true;
        } else if (std::strcmp(argv[i], "--check-targets") == 0 && i + 1 < argc) {
            // Acts at once, ignoring any arguments that follow, and needs neither children nor an
            // application object.
            return CheckTargetsReadme(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
        } else if (std::strcmp(argv[i], "--screen-reader") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            screenReaderN = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--ours-only") == 0) {
            oursOnly = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: listbox-items-bench [--runs N] [--quick]\n"
                                 "  --runs N  repetitions, medians are reported (default 5)\n"
                                 "  --quick   small sizes and one run, to check that the benchmark works\n"
                                 "  --instructions  only the instruction ratios under callgrind, at a small size;\n"
                                 "                  the exit code is non-zero when one passes its target\n"
                                 "  --screen-reader N  only the screen reader's answers, at N items, once each;\n"
                                 "                  the exit code is non-zero when one could not be taken\n"
                                 "  --ours-only     with --screen-reader: ours alone, not the delegate list\n"
                                 "  --check-targets README  compares the README's table of targets with the bench's\n");
            return 2;
        }
    }
    // Done after the loop, so that `--quick` wins over `--runs` in whatever order they are given.
    if (quick)
        runs = 1;
    // Has to exist before the first use of applicationFilePath() and applicationDirPath(), which
    // locate this program and its helpers. The parent shows no window, so the core class is
    // enough.
    QCoreApplication app(argc, argv);
    if (instructionsOnly) {
        bool failed = false;
        const QMap<QString, double> counts = CountInstructions(kInstructionsSmallN, kInstructionsReps, failed);
        if (counts.isEmpty()) {
            // Skipped, not passed: CTest shows it (tools/install-deps.sh test installs valgrind).
            std::fprintf(stderr, "bench: valgrind is needed for the instruction counts\n");
            return 77;
        }
        const bool holds = ReportInstructions(counts, kInstructionsSmallN);
        return failed || !holds ? 1 : 0;
    }
    if (screenReaderN > 0) {
        // Not the quick config, even for a small N: with Quick set, ReportScreenReader() prints
        // that nothing was run.
        TConfig config = MakeConfig(false, 1);
        config.AtspiSizes = {screenReaderN};
        if (oursOnly)
            config.AtspiSubjects = {"ours"};
        config.AtspiReps = 1;
        TSamples samples;
        MeasureScreenReader(config, samples, QCoreApplication::applicationFilePath());
        const TScreenReaderFigure figure = ReportScreenReader(config, samples);
        Print(QStringLiteral("atspi_answer_s=%1%2").arg(figure.Over ? QStringLiteral(">") : QString(), Fixed(figure.Worst, 2)));
        if (figure.Unavailable)
            return 77;
        // A timeout counts as measured: it is printed as ">5.00" and does not by itself make the
        // exit code non-zero. A failure of the delegate list does, unless `--ours-only` left it
        // out.
        return gFailed || figure.AnyFailed || !figure.Measured ? 1 : 0;
    }
    const TConfig config = MakeConfig(quick, runs);
    // The offscreen entry has to stay first, because the report takes the judged start-up ratio
    // from the front of this list.
    QVector<TPlatform> platforms{{QStringLiteral("offscreen"), QProcessEnvironment::systemEnvironment()}};
    // The quick run proves the harness: its children run side by side, offscreen only.
    gParallel = quick;
    TXServer xserver;
    // An empty string, from the quick run or when no display was found, leaves xcb out, and the
    // report says so.
    const QString display = quick ? QString() : xserver.Start();
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the offscreen setting that this environment has inherited from the top of
        // main().
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        platforms.push_back({QStringLiteral("xcb"), env});
    }
    TSamples samples;
    Measure(config, samples, platforms);
    // Measure() has collected all its children by now, so none of them still uses the display.
    xserver.Stop();
    Report(config, samples, platforms);
    // Counts do not move with the machine: one run is enough, at the largest size.
    if (!quick) {
        std::fprintf(stderr, "bench: instruction counts under callgrind, %d items\n", config.BigN);
        bool failed = false;
        const bool holds = ReportInstructions(CountInstructions(config.BigN, kInstructionsReps, failed), config.BigN);
        // As bench.instructions: a ratio past its target (or its guard) fails the run.
        gFailed = gFailed || failed || !holds;
    }
    // Non-zero when a child did not start or failed, or when the instruction counts failed or
    // passed their targets.
    return gFailed ? 1 : 0;
}
