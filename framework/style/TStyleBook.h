#pragma once

#include "TStyleModel.h"

#include <QObject>
#include <QStringList>
#include <QVector>

// A style store component. It reads its data when it is given a resource and registers the
// resources of the entry in use in the application-wide pool; they leave the pool with it.
class TStyleBook : public QObject
{
    Q_OBJECT
public:
    explicit TStyleBook(QObject *owner = nullptr);
    ~TStyleBook() override;

    // Reads the style book from a file or Qt resource path. Returns false, with the messages in
    // Errors(), when the file cannot be read or a resource in it was skipped.
    bool LoadFromFile(const QString &path);
    // LoadFromFile, run when a template is first looked up or this book is first asked for its
    // contents: a window that shows no item yet reads no template before its first frame.
    void LoadFromFileOnFirstUse(const QString &path);
    const QVector<TStyleEntry> &Entries() const;
    const QStringList &Errors() const;
    // The entry for the running platform, else the first one; null when there is none.
    const TStyleEntry *ActiveEntry() const;
    TStyleResource FindResource(const QString &name) const;

private:
    // Runs a read still waiting for its first use.
    void ReadIfPending() const;

    QVector<TStyleEntry> FEntries;
    QStringList FErrors;
};
