// listbox-items-bench: times and sizes the list against its two yardsticks and prints a table
// ending in one summary line. Every measurement runs in a fresh child process (this program
// started again with --child), so the parent only spawns, collects "@key=value" lines and
// takes medians.
#include "BenchUtil.h"
#include "Probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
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
    int RemoveN = 10000;
    int Removals = 1000;
    int RemovedFew = 500;    // add/remove cycles on top of this many removed items...
    int RemovedMany = 10000; // ... and of this many
    int RemovedCycles = 100;
    int WakeMs = 1000;
    int FlatWindow = 100; // clicks compared at the start and at the end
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

// Runs program with args; the "@key=value" lines it prints are stored under prefix.
bool RunChild(const QString &program, const QStringList &args, const QString &prefix, TSamples &samples,
              std::int64_t *spawnNs = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

void Measure(const TConfig &c, TSamples &s)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("listbox-items-bare-window"));
    auto add = [&](const char *variant, int n) {
        std::fprintf(stderr, "  %s, %d items\n", variant, n);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("add"), QLatin1String(variant), QString::number(n),
                        QString::number(c.FlatWindow)},
                 QStringLiteral("add.%1.%2.").arg(QLatin1String(variant)).arg(n), s);
    };
    auto startup = [&](const QString &program, const QStringList &args, const QString &key) {
        TSamples one;
        std::int64_t spawn = 0;
        if (RunChild(program, args, QString(), one, &spawn) && !one.Values.value(QStringLiteral("painted_ns")).isEmpty())
            s.Values[key].push_back(one.Values[QStringLiteral("painted_ns")].front() - double(spawn));
    };
    const QStringList startupArgs = {QStringLiteral("--child"), QStringLiteral("startup")};
    // Once each unmeasured, so that both start from a warm file cache.
    TSamples warm;
    RunChild(self, startupArgs, QString(), warm);
    RunChild(bare, {}, QString(), warm);

    for (int run = 1; run <= c.Runs; ++run) {
        std::fprintf(stderr, "bench: run %d of %d\n", run, c.Runs);
        for (int n : c.OursSizes)
            add("ours", n);
        add("limit", c.LimitN);
        add("limit+count", c.LimitN);
        for (int n : c.PeerSizes)
            add("peer", n);
        std::fprintf(stderr, "  removal, wake-ups, start-up\n");
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("remove"), QString::number(c.RemoveN),
                        QString::number(c.Removals)},
                 QStringLiteral("remove."), s);
        for (int removed : {c.RemovedFew, c.RemovedMany})
            RunChild(self, {QStringLiteral("--child"), QStringLiteral("removed"), QString::number(removed),
                            QString::number(c.RemovedCycles)},
                     QStringLiteral("removed.%1.").arg(removed), s);
        RunChild(self, {QStringLiteral("--child"), QStringLiteral("wakeups"), QString::number(c.WakeMs)},
                 QStringLiteral("wake."), s);
        startup(self, startupArgs, QStringLiteral("start.ours_ns"));
        startup(bare, {}, QStringLiteral("start.bare_ns"));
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

void Report(const TConfig &c, const TSamples &s)
{
    auto med = [&](const QString &key) { return s.Median(key); };
    auto perItemUs = [&](const char *variant, int n) { return med(AddKey(variant, n, "total_ns")) / n / 1e3; };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };

    Print(QStringLiteral("listbox-items benchmark: %1 run(s), medians, offscreen platform%2")
              .arg(c.Runs).arg(c.Quick ? QStringLiteral(", quick sizes (figures mean nothing)") : QString()));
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

    const double oursStart = med(QStringLiteral("start.ours_ns"));
    const double bareStart = med(QStringLiteral("start.bare_ns"));
    Print(QString());
    Print(QStringLiteral("Start-up, process spawn to the first paint event of the window"));
    Print(QStringLiteral("  ours %1 ms, bare Qt window %2 ms, ratio %3")
              .arg(Fixed(oursStart / 1e6, 1), Fixed(bareStart / 1e6, 1), Fixed(ratio(oursStart, bareStart))));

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

    struct TTarget {
        const char *Name;
        double Value;
        double Limit;
    };
    const TTarget targets[] = {
        {"limit_ratio_10k", R, 1.5}, {"growth_20k_10k", G, 2.2}, {"flat_last_first", F, 1.5},
        {"peer_ratio_5k", P, 0.05},  {"rss_ratio_10k", M, 1.2},  {"idle_wakeups", W, 0.0},
        {"startup_ratio", S, 1.3},   {"removed_growth", D, 1.3},
    };
    Print(QString());
    Print(QStringLiteral("limit+count is the limit writing a count line after each step, as the window does: "
                         "ours / limit+count at %1 = %2")
              .arg(c.LimitN).arg(Fixed(ratio(perItemUs("ours", c.LimitN), perItemUs("limit+count", c.LimitN)), 3)));
    Print(QString());
    Print(QStringLiteral("Targets%1").arg(c.Quick ? QStringLiteral(" (not judged at quick sizes)") : QString()));
    for (const TTarget &t : targets)
        Print(QStringLiteral("  %1 %2 <= %3  %4")
                  .arg(QLatin1String(t.Name), -16).arg(Fixed(t.Value, 3), 8).arg(t.Limit)
                  .arg(c.Quick ? QString() : t.Value <= t.Limit ? QStringLiteral("holds") : QStringLiteral("MISSED")));
    Print(QString());
    Print(QStringLiteral("summary: limit_ratio_10k=%1 growth_20k_10k=%2 flat_last_first=%3 peer_ratio_5k=%4 "
                         "rss_ratio_10k=%5 idle_wakeups=%6 startup_ratio=%7 removed_growth=%8")
              .arg(Fixed(R, 3), Fixed(G, 3), Fixed(F, 3), Fixed(P, 4), Fixed(M, 3), QString::number(W, 'g', 4),
                   Fixed(S, 3), Fixed(D, 3)));
}

int RunChildMode(int argc, char **argv)
{
    const QString mode = QString::fromLocal8Bit(argv[2]);
    auto intArg = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    if (mode == QLatin1String("add") && argc >= 6)
        return RunAddProbe(argv[0], QString::fromLocal8Bit(argv[3]), intArg(4), intArg(5));
    if (mode == QLatin1String("remove") && argc >= 5)
        return RunRemoveProbe(argv[0], intArg(3), intArg(4));
    if (mode == QLatin1String("removed") && argc >= 5)
        return RunRemovedProbe(argv[0], intArg(3), intArg(4));
    if (mode == QLatin1String("wakeups") && argc >= 4)
        return RunWakeupProbe(argv[0], intArg(3));
    if (mode == QLatin1String("startup"))
        return RunStartupProbe(argv[0]);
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
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: listbox-items-bench [--runs N] [--quick]\n"
                                 "  --runs N  repetitions, medians are reported (default 5)\n"
                                 "  --quick   small sizes and one run, to check that the benchmark works\n");
            return 2;
        }
    }
    if (quick)
        runs = 1;
    QCoreApplication app(argc, argv);
    const TConfig config = MakeConfig(quick, runs);
    TSamples samples;
    Measure(config, samples);
    Report(config, samples);
    return gFailed ? 1 : 0;
}
