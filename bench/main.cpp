// listbox-items-bench: times and sizes the list against its two yardsticks and prints a table
// ending in one summary line. Every measurement runs in a fresh child process (this program
// started again with --child), so the parent only spawns, collects "@key=value" lines and
// takes medians.
#include "BenchUtil.h"
#include "Counts.h"
#include "Instructions.h"
#include "Probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct TConfig {
    bool Quick = false;
    int Runs = 5;
    std::vector<int> OursSizes; // every size ours is timed at
    int LimitN = 10000;         // ours against the limit, and memory
    int BigN = 20000;           // growth BigN / LimitN, flatness at BigN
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
    int FlatWindow = 100; // clicks compared at the start and at the end
    int InteractSmallN = 1000; // interactions at BigN are set against the same at this size
    int InteractReps = 41;
    // A start-up takes about 15 ms and a single one varies by a third on a shared machine:
    // each run starts ours and the bare window this many times, one after the other.
    int StartupPairs = 6;
    // The adds that targets set against each other (ours and the limit at LimitN, ours at
    // BigN) are taken in turns, this many times per run.
    int AddTurns = 2;
};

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
        c.WakeMs = 200;
        c.InteractSmallN = 100;
        c.InteractReps = 5;
        c.StartupPairs = 1;
        c.AddTurns = 1;
    } else {
        c.PeerSizes = {1000, 5000};
    }
    c.OursSizes = c.PeerSizes;
    c.OursSizes.push_back(c.LimitN);
    c.OursSizes.push_back(c.BigN);
    std::sort(c.OursSizes.begin(), c.OursSizes.end());
    c.OursSizes.erase(std::unique(c.OursSizes.begin(), c.OursSizes.end()), c.OursSizes.end());
    c.FlatWindow = std::min(100, c.BigN / 2 / 4);
    return c;
}

// Every sample of every key over the runs, and the last text seen for each key.
struct TSamples {
    QMap<QString, QVector<double>> Values;
    QMap<QString, QString> Texts;

    double Median(const QString &key) const
    {
        QVector<double> v = Values.value(key);
        if (v.isEmpty())
            return 0;
        std::sort(v.begin(), v.end());
        const int n = int(v.size());
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

bool gFailed = false;

// The instruction counts: items in the window for `--instructions`, and inputs of each kind.
constexpr int kInstructionsSmallN = 2000;
constexpr int kInstructionsReps = 10;

// Runs program with args; the "@key=value" lines it prints are stored under prefix.
bool RunChild(const QString &program, const QStringList &args, const QString &prefix, TSamples &samples,
              std::int64_t *spawnNs = nullptr, const QProcessEnvironment *env = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (env)
        child.setProcessEnvironment(*env);
    if (spawnNs)
        *spawnNs = MonotonicNs();
    child.start(program, args);
    const bool finished = child.waitForStarted(30000) && child.waitForFinished(30 * 60 * 1000);
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s %s failed (%s, exit code %d)\n", qUtf8Printable(program),
                     qUtf8Printable(args.join(QLatin1Char(' '))), finished ? "finished" : "did not finish",
                     child.exitCode());
        gFailed = true;
        return false;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('@') || eq < 0)
            continue;
        const QString key = prefix + QString::fromUtf8(line.mid(1, eq - 1));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (isNumber)
            samples.Values[key].push_back(number);
        else
            samples.Texts[key] = value;
    }
    return true;
}

QString AddKey(const char *variant, int n, const char *what)
{
    return QStringLiteral("add.%1.%2.%3").arg(QLatin1String(variant)).arg(n).arg(QLatin1String(what));
}

// The platforms the interactions and start-up are measured on: always offscreen, and xcb
// when an X server can be had (a private Xvfb, else the one in DISPLAY).
struct TPlatform {
    QString Name;
    QProcessEnvironment Env;
};

class TXServer
{
public:
    // Starts a private Xvfb if there is one; returns the display to use, or an empty string.
    QString Start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (!xvfb.isEmpty()) {
            FServer.setProcessChannelMode(QProcess::SeparateChannels);
            FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
            QByteArray number;
            QElapsedTimer clock;
            clock.start();
            while (FServer.waitForStarted(10000) && !number.contains('\n') && clock.elapsed() < 10000
                   && FServer.waitForReadyRead(10000 - int(clock.elapsed())))
                number += FServer.readAllStandardOutput();
            if (number.contains('\n'))
                return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
            Stop();
        }
        return qEnvironmentVariable("DISPLAY");
    }
    void Stop()
    {
        if (FServer.state() == QProcess::NotRunning)
            return;
        FServer.terminate();
        if (!FServer.waitForFinished(5000))
            FServer.kill();
        FServer.waitForFinished(5000);
    }
    ~TXServer() { Stop(); }

private:
    QProcess FServer;
};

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
    auto startup = [&](const QString &program, const QStringList &args, const TPlatform &platform, const char *who) {
        TSamples one;
        std::int64_t spawn = 0;
        const QString key = QStringLiteral("start.%1.%2_ns").arg(platform.Name, QLatin1String(who));
        if (RunChild(program, args, QString(), one, &spawn, &platform.Env)
            && !one.Values.value(QStringLiteral("painted_ns")).isEmpty())
            s.Values[key].push_back(one.Values[QStringLiteral("painted_ns")].front() - double(spawn));
    };
    auto interact = [&](const TPlatform &platform) {
        std::fprintf(stderr, "  interactions, %s, %d and %d items\n", qUtf8Printable(platform.Name), c.InteractSmallN,
                     c.BigN);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("interact"), QString::number(c.InteractSmallN),
                        QString::number(c.BigN), QString::number(c.InteractReps)},
                 QStringLiteral("act.%1.").arg(platform.Name), s, nullptr, &platform.Env);
    };
    // The program's own entry sequence in a program linked as the real one is (the bench itself
    // links the test libraries, whose loading would count).
    const QString startupProbe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-startup-probe"));
    // Once each unmeasured, so that both start from a warm file cache.
    TSamples warm;
    for (const TPlatform &platform : platforms) {
        RunChild(startupProbe, {}, QString(), warm, nullptr, &platform.Env);
        RunChild(bare, {}, QString(), warm, nullptr, &platform.Env);
        RunChild(bare, {QStringLiteral("--bold-text")}, QString(), warm, nullptr, &platform.Env);
    }

    for (int run = 1; run <= c.Runs; ++run) {
        std::fprintf(stderr, "bench: run %d of %d\n", run, c.Runs);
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
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("memory"), QString::number(c.LimitN)},
                 QStringLiteral("mem."), s);
        for (const TPlatform &platform : platforms) {
            for (int pair = 0; pair < c.StartupPairs; ++pair) {
                startup(startupProbe, {}, platform, "ours");
                startup(bare, {QStringLiteral("--bold-text")}, platform, "bare_text");
                startup(bare, {}, platform, "bare");
            }
            interact(platform);
        }
    }
}

QString Fixed(double v, int decimals = 2)
{
    return QString::number(v, 'f', decimals);
}

void Print(const QString &line)
{
    std::printf("%s\n", qUtf8Printable(line));
}

void Report(const TConfig &c, const TSamples &s, const QVector<TPlatform> &platforms)
{
    auto med = [&](const QString &key) { return s.Median(key); };
    auto perItemUs = [&](const char *variant, int n) { return med(AddKey(variant, n, "total_ns")) / n / 1e3; };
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
    auto rssRow = [&](const char *variant, int n) {
        const double delta = med(AddKey(variant, n, "rss_delta"));
        Print(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(variant), -11).arg(n, 7)
                  .arg(Fixed(delta / 1048576.0, 1), 10).arg(Fixed(delta / n, 0), 11));
    };
    rssRow("ours", c.LimitN);
    rssRow("limit", c.LimitN);
    for (int n : c.PeerSizes)
        rssRow("peer", n);
    Print(QStringLiteral("  ours at %1 items, heap bytes per item by kind of object: item %2, part widgets %3, "
                         "containers %4, presentation data %5 (all %6; resident %7)")
              .arg(c.LimitN)
              .arg(Fixed(med(QStringLiteral("mem.item")), 0), Fixed(med(QStringLiteral("mem.parts")), 0),
                   Fixed(med(QStringLiteral("mem.containers")), 0), Fixed(med(QStringLiteral("mem.presentation")), 0),
                   Fixed(med(QStringLiteral("mem.all")), 0), Fixed(med(QStringLiteral("mem.resident")), 0)));

    Print(QString());
    Print(QStringLiteral("Removing the selected item (%1 removals from %2 items, spread over the list)")
              .arg(c.Removals).arg(c.RemoveN));
    Print(QStringLiteral("  us/removal: mean %1, median %2, slowest %3")
              .arg(Fixed(med(QStringLiteral("remove.total_ns")) / c.Removals / 1e3, 1))
              .arg(Fixed(med(QStringLiteral("remove.median_ns")) / 1e3, 1))
              .arg(Fixed(med(QStringLiteral("remove.max_ns")) / 1e3, 1)));

    auto removedKey = [](int removed, const char *what) {
        return QStringLiteral("removed.%1.%2").arg(removed).arg(QLatin1String(what));
    };
    Print(QString());
    Print(QStringLiteral("Add/remove cycles on top of removed items (%1 cycles: two added, both selected and removed)")
              .arg(c.RemovedCycles));
    Print(QStringLiteral("%1 %2 %3").arg(QStringLiteral("removed items"), 14).arg(QStringLiteral("ms/cycle"), 10)
              .arg(QStringLiteral("bytes/removed item"), 19));
    for (int removed : {c.RemovedFew, c.RemovedMany})
        Print(QStringLiteral("%1 %2 %3").arg(removed, 14).arg(Fixed(med(removedKey(removed, "cycle_ns")) / 1e6, 3), 10)
                  .arg(Fixed(med(removedKey(removed, "rss_delta")) / removed, 0), 19));

    auto startMs = [&](const TPlatform &p, const char *who) {
        return med(QStringLiteral("start.%1.%2_ns").arg(p.Name, QLatin1String(who)));
    };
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
    double endHomeStep = 0;
    for (const TPlatform &p : platforms) {
        const double r = ratio(actMs(p, c.BigN, "endhome_ns"), actMs(p, c.BigN, "updown_ns"));
        endHomeStep = std::max(endHomeStep, r);
        Print(QStringLiteral("  End/Home / one Up/Down step at %1 items, %2: %3").arg(c.BigN).arg(p.Name).arg(Fixed(r)));
    }
    Print(QStringLiteral("  largest growth: %1 (%2)").arg(Fixed(interactionGrowth), worst));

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

    const double R = ratio(perItemUs("ours", c.LimitN), perItemUs("limit", c.LimitN));
    const double G = ratio(med(AddKey("ours", c.BigN, "total_ns")), med(AddKey("ours", c.LimitN, "total_ns")));
    const double F = ratio(med(AddKey("ours", c.BigN, "last_ns")), med(AddKey("ours", c.BigN, "first_ns")));
    const double P = ratio(perItemUs("ours", c.PeerN), perItemUs("peer", c.PeerN));
    const double M = ratio(med(AddKey("ours", c.LimitN, "rss_delta")), med(AddKey("limit", c.LimitN, "rss_delta")));
    const double W = med(QStringLiteral("wake.idle_per_s"));
    const double S = ratio(oursStart, bareStart);
    const double D = ratio(med(removedKey(c.RemovedMany, "cycle_ns")), med(removedKey(c.RemovedFew, "cycle_ns")));
    const double L = ratio(perItemUs("ours", c.LimitN), perItemUs("limit+count", c.LimitN));

    struct TTarget {
        const char *Name;
        double Value;
        double Limit;
    };
    const TTarget targets[] = {
        {"limit_ratio_10k", R, 1.3}, {"growth_20k_10k", G, 2.2}, {"flat_last_first", F, 1.5},
        {"peer_ratio_5k", P, 0.05},  {"rss_ratio_10k", M, 1.2},  {"idle_wakeups", W, 0.0},
        {"startup_ratio", S, 1.1},   {"interaction_growth", interactionGrowth, 1.3},
        {"endhome_step_ratio", endHomeStep, 2.0}, {"removed_growth", D, 1.3},
        {"limitcount_ratio_10k", L, 1.1},
    };
    Print(QString());
    Print(QStringLiteral("limit+count is the limit writing a count line after each step, as the window does: "
                         "ours / limit+count at %1 = %2 (limitcount_ratio_10k, the fair floor)")
              .arg(c.LimitN).arg(Fixed(L, 3)));
    Print(QString());
    Print(QStringLiteral("Targets%1").arg(c.Quick ? QStringLiteral(" (not judged at quick sizes)") : QString()));
    for (const TTarget &t : targets)
        Print(QStringLiteral("  %1 %2 <= %3  %4")
                  .arg(QLatin1String(t.Name), -21).arg(Fixed(t.Value, 3), 8).arg(t.Limit)
                  .arg(c.Quick ? QString() : t.Value <= t.Limit ? QStringLiteral("holds") : QStringLiteral("MISSED")));
    Print(QString());
    Print(QStringLiteral("summary: limit_ratio_10k=%1 growth_20k_10k=%2 flat_last_first=%3 peer_ratio_5k=%4 "
                         "rss_ratio_10k=%5 idle_wakeups=%6 startup_ratio=%7 interaction_growth=%8 endhome_step_ratio=%9 "
                         "removed_growth=%10 limitcount_ratio_10k=%11")
              .arg(Fixed(R, 3), Fixed(G, 3), Fixed(F, 3), Fixed(P, 4), Fixed(M, 3), QString::number(W, 'g', 4),
                   Fixed(S, 3), Fixed(interactionGrowth, 3), Fixed(endHomeStep, 3))
              .arg(Fixed(D, 3), Fixed(L, 3)));
}

int RunChildMode(int argc, char **argv)
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    auto intArg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    if (mode == QLatin1String("add") && argc >= 6)
        return RunAddProbe(argv[0], QString::fromLocal8Bit(argv[3]), intArg(4), intArg(5));
    if (mode == QLatin1String("remove") && argc >= 5)
        return RunRemoveProbe(argv[0], intArg(3), intArg(4));
    if (mode == QLatin1String("removed") && argc >= 6)
        return RunRemovedProbe(argv[0], intArg(3), intArg(4), intArg(5));
    if (mode == QLatin1String("wakeups") && argc >= 4)
        return RunWakeupProbe(argv[0], intArg(3));
    if (mode == QLatin1String("interact") && argc >= 6)
        return RunInteractionProbe(argv[0], intArg(3), intArg(4), intArg(5));
    if (mode == QLatin1String("memory") && argc >= 4)
        return RunMemoryProbe(argv[0], intArg(3));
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
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChildMode(argc, argv);

    bool quick = false;
    bool instructionsOnly = false;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--instructions") == 0) {
            instructionsOnly = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: listbox-items-bench [--runs N] [--quick]\n"
                                 "  --runs N  repetitions, medians are reported (default 5)\n"
                                 "  --quick   small sizes and one run, to check that the benchmark works\n"
                                 "  --instructions  only the instruction ratios under callgrind, at a small size;\n"
                                 "                  the exit code is non-zero when one passes its target\n");
            return 2;
        }
    }
    if (quick)
        runs = 1;
    QCoreApplication app(argc, argv);
    if (instructionsOnly) {
        bool failed = false;
        const QMap<QString, double> counts = CountInstructions(kInstructionsSmallN, kInstructionsReps, failed);
        if (counts.isEmpty()) {
            // Skipped, not passed: CTest shows it (tools/install-deps.sh test installs valgrind).
            std::fprintf(stderr, "bench: valgrind is needed for the instruction counts\n");
            return 77;
        }
        const bool holds = ReportInstructions(counts, kInstructionsSmallN, true);
        return failed || !holds ? 1 : 0;
    }
    const TConfig config = MakeConfig(quick, runs);
    QVector<TPlatform> platforms{{QStringLiteral("offscreen"), QProcessEnvironment::systemEnvironment()}};
    TXServer xserver;
    const QString display = xserver.Start();
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        platforms.push_back({QStringLiteral("xcb"), env});
    }
    TSamples samples;
    Measure(config, samples, platforms);
    xserver.Stop();
    Report(config, samples, platforms);
    // Counts do not move with the machine: one run is enough, at the largest size.
    if (!quick) {
        std::fprintf(stderr, "bench: instruction counts under callgrind, %d items\n", config.BigN);
        bool failed = false;
        ReportInstructions(CountInstructions(config.BigN, kInstructionsReps, failed), config.BigN, true);
        gFailed = gFailed || failed;
    }
    return gFailed ? 1 : 0;
}
