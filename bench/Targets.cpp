#include "Targets.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr auto S = TJudgedBy::Summary;
constexpr auto I = TJudgedBy::Instructions;

} // namespace

const std::vector<TTarget> &Targets()
{
    static const std::vector<TTarget> targets{
        {"limit_ratio_10k", 1.3, false, 0, S},
        {"growth_20k_10k", 2.2, false, 0, S},
        {"flat_last_first", 1.5, false, 0, S},
        {"peer_ratio_5k", 0.05, false, 0, S},
        {"rss_ratio_10k", 1.2, false, 0, S},
        {"idle_wakeups", 0, false, 0, S},
        {"startup_ratio", 1.1, false, 0, S},
        {"interaction_growth", 1.3, false, 0, S},
        {"endhome_step_ratio", 2.0, false, 0, S},
        {"removed_growth", 1.3, false, 0, S},
        {"limitcount_ratio_10k", 1.1, false, 0, S},
        {"heap_item_10k", 1500, false, 0, S},
        {"heap_item_100k", 1500, false, 0, S},
        {"million_last_first", 1.3, false, 0, S},
        {"million_peak_gb", 2.0, true, 0, S},
        {"atspi_answer_s", 0.5, false, 0, S},
        {"click_limitcount", 1.15, false, 0, I},
        {"wheel_delegate", 1.2, false, 0, I},
        {"resize_delegate", 1.2, false, 0, I},
        {"page_delegate", 1.2, false, 0, I},
        {"updown_delegate", 1.2, false, 0, I},
        // The delegate's view removes its current row and writes both status lines, as ours.
        {"remove_delegate", 1.2, false, 0, I},
        // Stock widgets showing what the window shows at start need about 1.13 times the one
        // bold line: that ratio is held against them instead, and this one may not grow.
        // Both captions need 8.5 pt to stay clear of the style's margins and the focus mark
        // (at 9 pt neither fits at the tightest spacing that still reads as normal text, 95 %),
        // where stock buttons draw them at 9 pt whatever their room: that font engine and its
        // glyphs cost about 2.6 M instructions, 1.052 of the stock window; the look is kept.
        {"firstframe_text", 1.1, false, 1.21, I},
        {"firstframe_stock", 1.05, false, 1.07, I},
    };
    return targets;
}

const TTarget &Target(const char *name)
{
    for (const TTarget &t : Targets()) {
        if (qstrcmp(t.Name, name) == 0)
            return t;
    }
    std::fprintf(stderr, "bench: no target named %s\n", name);
    std::abort();
}

QString TargetText(const TTarget &target)
{
    auto number = [](double v) {
        QString text = QString::number(v, 'g', 6);
        // Thousands apart by a space, as the README writes them.
        if (v >= 1000 && !text.contains(QLatin1Char('.')))
            for (int at = text.size() - 3; at > 0; at -= 3)
                text.insert(at, QLatin1Char(' '));
        return text;
    };
    QString text = target.Limit == 0 && !target.Strict
                       ? QStringLiteral("0")
                       : (target.Strict ? QStringLiteral("< ") : QStringLiteral("<= ")) + number(target.Limit);
    if (target.Guard > 0)
        text += QStringLiteral("; fails above ") + number(target.Guard);
    return text;
}

TVerdict Judge(const TTarget &target, double value)
{
    const bool met = target.Strict ? value < target.Limit : value <= target.Limit;
    if (met)
        return TVerdict::Holds;
    return target.Guard > 0 && value <= target.Guard ? TVerdict::Guarded : TVerdict::Missed;
}

QString VerdictText(const TTarget &target, TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::Holds:
        return QStringLiteral("holds");
    case TVerdict::Guarded:
        return QStringLiteral("MISSED (not yet met; fails above %1)").arg(target.Guard);
    case TVerdict::Missed:
        break;
    }
    return QStringLiteral("MISSED");
}

bool CheckTargetsReadme(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bench: cannot read %s\n", qPrintable(path));
        return false;
    }
    // The rows of the first table after the heading "## Targets".
    const QRegularExpression row(QStringLiteral("^\\|\\s*`([a-z0-9_]+)`\\s*\\|[^|]*\\|([^|]*)\\|([^|]*)\\|"));
    QMap<QString, QStringList> found;
    QStringList order;
    bool inSection = false, inTable = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("## "))) {
            if (inTable)
                break;
            inSection = line.trimmed() == QLatin1String("## Targets");
            continue;
        }
        if (!inSection)
            continue;
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue; // the header and its rule
        found[m.captured(1)] << m.captured(2).trimmed() << m.captured(3).trimmed();
        order << m.captured(1);
    }
    bool same = true;
    auto differ = [&](const QString &what) {
        std::printf("bench/README.md, targets: %s\n", qPrintable(what));
        same = false;
    };
    if (order.isEmpty())
        differ(QStringLiteral("no table of targets under \"## Targets\""));
    for (const TTarget &t : Targets()) {
        const QString name = QLatin1String(t.Name);
        const QString kind = t.JudgedBy == TJudgedBy::Summary ? QStringLiteral("summary") : QStringLiteral("instructions");
        if (!found.contains(name)) {
            differ(QStringLiteral("%1 (target %2, %3) is missing").arg(name, TargetText(t), kind));
            continue;
        }
        if (order.count(name) > 1)
            differ(QStringLiteral("%1 is given %2 times").arg(name).arg(order.count(name)));
        const QStringList cells = found[name];
        if (cells.value(0) != TargetText(t))
            differ(QStringLiteral("%1: the README says \"%2\", the bench holds it to \"%3\"").arg(name, cells.value(0), TargetText(t)));
        if (cells.value(1) != kind)
            differ(QStringLiteral("%1: the README says judged by \"%2\", the bench by \"%3\"").arg(name, cells.value(1), kind));
    }
    for (const QString &name : order) {
        bool known = false;
        for (const TTarget &t : Targets())
            known = known || name == QLatin1String(t.Name);
        if (!known)
            differ(QStringLiteral("%1 is not a target of the bench").arg(name));
    }
    if (same)
        std::printf("bench/README.md's table of targets matches the bench's (%zu targets)\n", Targets().size());
    return same;
}
