/*
 * Keeps named style resources for the whole process and finds one for a control. A lookup tries
 * the style book of the control's window, then the platform style, then the highest-ranked
 * registration of any owner. Reading can be put off: a lookup first runs every read still waiting,
 * and RunPendingReads can run those of one owner sooner. What such a read registers takes the rank
 * reserved when it was put off.
 */
#include "TStylePool.h"

#include "TForm.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

struct TPoolEntry {
    QString Name;
    TStyleResource Resource;
    const QObject *Owner;
    quint64 Rank; // the newest registration has the highest
};

struct TPendingRead {
    const QObject *Owner;
    std::function<void()> Read;
    quint64 Rank;
};

struct TPoolState {
    QString PlatformName = QStringLiteral("Windows 10 Desktop");
    QHash<QString, TStyleResource> PlatformStyle;
    QVector<TPoolEntry> Pool; // the registration of a name with the highest rank wins
    QVector<TPendingRead> PendingReads;
    quint64 LastRank = 0;
    quint64 ReadingRank = 0; // rank of the pending read running now, else 0
};

TPoolState &State()
{
    static TPoolState state;
    return state;
}

} // namespace

QString TStylePool::PlatformName()
{
    return State().PlatformName;
}

void TStylePool::SetPlatformName(const QString &name)
{
    State().PlatformName = name;
}

void TStylePool::SetPlatformStyle(const QString &name, TStyleResource resource)
{
    if (resource)
        State().PlatformStyle.insert(name, std::move(resource));
    else
        State().PlatformStyle.remove(name);
}

void TStylePool::RegisterResource(const QString &name, TStyleResource resource, const QObject *owner)
{
    TPoolState &state = State();
    // If a read is put off at rank 1 and another owner then registers directly at rank 2, the read
    // still registers at 1 when it runs later, so the direct registration keeps winning.
    state.Pool.push_back({name, std::move(resource), owner, state.ReadingRank ? state.ReadingRank : ++state.LastRank});
}

void TStylePool::RegisterPendingRead(const QObject *owner, std::function<void()> read)
{
    TPoolState &state = State();
    state.PendingReads.push_back({owner, std::move(read), ++state.LastRank});
}

void TStylePool::RunPendingReads(const QObject *owner)
{
    // One at a time: a read registers resources, and may drop pending reads of its book.
    for (;;) {
        auto &pending = State().PendingReads;
        const auto it = std::find_if(pending.begin(), pending.end(),
                                     [owner](const TPendingRead &p) { return !owner || p.Owner == owner; });
        if (it == pending.end())
            return;
        // Copied and taken off the list before it runs: a lookup made inside the read then cannot
        // start it again, and the read may change the list freely.
        const TPendingRead read = *it;
        pending.erase(it);
        // One read can set off another; putting the outer rank back lets the rest of the outer
        // read register under its own.
        const quint64 outer = std::exchange(State().ReadingRank, read.Rank);
        read.Read();
        State().ReadingRank = outer;
    }
}

void TStylePool::UnregisterResources(const QObject *owner)
{
    // Waiting reads go too, or a later lookup would still run one for an owner that has withdrawn.
    auto &pending = State().PendingReads;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [owner](const TPendingRead &p) { return p.Owner == owner; }),
                  pending.end());
    auto &pool = State().Pool;
    pool.erase(std::remove_if(pool.begin(), pool.end(), [owner](const TPoolEntry &e) { return e.Owner == owner; }),
               pool.end());
}

namespace {
// The newest registration of name, by owner when one is given.
TStyleResource FindRegistered(const QString &name, const QObject *owner)
{
    // Entries registered by one read share its rank; on such a tie the strict comparison keeps the
    // one registered first.
    const TPoolEntry *newest = nullptr;
    for (const TPoolEntry &entry : State().Pool)
        if (entry.Name == name && (!owner || entry.Owner == owner) && (!newest || entry.Rank > newest->Rank))
            newest = &entry;
    return newest ? newest->Resource : TStyleResource();
}
} // namespace

TStyleResource TStylePool::FindResource(const QString &name, const QWidget *control)
{
    RunPendingReads(nullptr);
    // A window's style book registers what it holds, like every style book does.
    if (control)
        if (const auto *form = qobject_cast<const TForm *>(control->window()))
            if (const QObject *book = form->StyleBook())
                if (TStyleResource found = FindRegistered(name, book))
                    return found;
    if (TStyleResource found = State().PlatformStyle.value(name))
        return found;
    return FindRegistered(name, nullptr);
}
