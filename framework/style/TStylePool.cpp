#include "TStylePool.h"

#include "TForm.h"

#include <QWidget>

#include <algorithm>

namespace {

struct TPoolEntry {
    QString Name;
    TStyleResource Resource;
    const TStyleBook *Owner;
};

struct TPoolState {
    QString PlatformName = QStringLiteral("Windows 10 Desktop");
    QHash<QString, TStyleResource> PlatformStyle;
    QVector<TPoolEntry> Pool; // newest last; the newest registration of a name wins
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

void TStylePool::RegisterResource(const QString &name, TStyleResource resource, const TStyleBook *owner)
{
    State().Pool.push_back({name, std::move(resource), owner});
}

void TStylePool::UnregisterResources(const TStyleBook *owner)
{
    auto &pool = State().Pool;
    pool.erase(std::remove_if(pool.begin(), pool.end(), [owner](const TPoolEntry &e) { return e.Owner == owner; }),
               pool.end());
}

namespace {
// The newest registration of name, by owner when one is given.
TStyleResource FindRegistered(const QString &name, const TStyleBook *owner)
{
    const auto &pool = State().Pool;
    for (auto it = pool.crbegin(); it != pool.crend(); ++it)
        if (it->Name == name && (!owner || it->Owner == owner))
            return it->Resource;
    return {};
}
} // namespace

TStyleResource TStylePool::FindResource(const QString &name, const QWidget *control)
{
    // A window's style book registers what it holds, like every style book does.
    if (control)
        if (const auto *form = qobject_cast<const TForm *>(control->window()))
            if (const TStyleBook *book = form->StyleBook())
                if (TStyleResource found = FindRegistered(name, book))
                    return found;
    if (TStyleResource found = State().PlatformStyle.value(name))
        return found;
    return FindRegistered(name, nullptr);
}
