/*
 * Loads a style book at once or on first use and registers the active entry's resources in the
 * shared pool with this book as their owner. Both ways of loading first withdraw what the book
 * registered before and clear its entries and errors. The const accessors run a waiting read
 * first, so a plain getter may read the file and refill the members.
 */
#include "TStyleBook.h"

#include "TStylePool.h"
#include "TStyleReader.h"

#include <QFile>
#include <QFileInfo>

TStyleBook::TStyleBook(QObject *owner)
    : QObject(owner)
{
}

TStyleBook::~TStyleBook()
{
    TStylePool::UnregisterResources(this);
}

void TStyleBook::LoadFromFileOnFirstUse(const QString &path)
{
    TStylePool::UnregisterResources(this);
    FEntries.clear();
    FErrors.clear();
    TStylePool::RegisterPendingRead(this, [this, path] { LoadFromFile(path); });
}

void TStyleBook::ReadIfPending() const
{
    TStylePool::RunPendingReads(this);
}

const QVector<TStyleEntry> &TStyleBook::Entries() const
{
    ReadIfPending();
    return FEntries;
}

const QStringList &TStyleBook::Errors() const
{
    ReadIfPending();
    return FErrors;
}

bool TStyleBook::LoadFromFile(const QString &path)
{
    TStylePool::UnregisterResources(this);
    FEntries.clear();
    FErrors.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FErrors << QStringLiteral("%1: cannot be read").arg(path);
    } else {
        TStyleLoadResult result = LoadStyleBookData(file.readAll(), path, QFileInfo(path).path());
        FEntries = std::move(result.Entries);
        FErrors = std::move(result.Errors);
    }
    for (const QString &error : std::as_const(FErrors))
        qWarning("style book: %s", qUtf8Printable(error));
    // Errors do not stop this: resources that were read properly are registered even when others
    // were skipped and the result is false.
    if (const TStyleEntry *entry = ActiveEntry())
        for (const QString &name : entry->ResourceOrder)
            TStylePool::RegisterResource(name, entry->Resources.value(name), this);
    return FErrors.isEmpty();
}

const TStyleEntry *TStyleBook::ActiveEntry() const
{
    ReadIfPending();
    for (const TStyleEntry &entry : FEntries)
        if (entry.Platform == TStylePool::PlatformName())
            return &entry;
    // With no entry for this platform the first one in the book serves.
    return FEntries.isEmpty() ? nullptr : &FEntries.first();
}

TStyleResource TStyleBook::FindResource(const QString &name) const
{
    const TStyleEntry *entry = ActiveEntry();
    return entry ? entry->Resources.value(name) : TStyleResource();
}
