#pragma once

#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class QWidget;
class TControl;
struct TStyleElement;

// A class that template data may name. Exactly one of the factories is set, by its kind:
// controls become widgets, elements are light prototypes, animations attach to a control.
struct TStyleClass {
    enum TKind { Control, Element, Animation };
    QString Name;
    const QMetaObject *Meta = nullptr;
    TKind Kind = Control;
    TControl *(*CreateControl)(QWidget *parent) = nullptr;
    std::unique_ptr<TStyleElement> (*CreateElement)() = nullptr;
    QObject *(*CreateAnimation)(QObject *parent) = nullptr;
};

// Makes a class known to template data under its run-time class name. The framework's own
// classes are known from the start; a class registered later under a taken name replaces it.
void RegisterStyleClass(const TStyleClass &styleClass);
const TStyleClass *FindStyleClass(const QString &name);

// One property setting of a template node, resolved against the class when the data is read.
struct TStyleProperty {
    QMetaProperty Property;
    QVariant Value;
};

// One node of a template: immutable once read, shared by every presentation made from it.
struct TStyleNodeDesc {
    const TStyleClass *Class = nullptr;
    QString StyleName;
    QString Path; // "MyLB_CustomStyle/text/LytMainOnTextProp", for messages
    bool Visible = true;
    QVector<TStyleProperty> Properties;
    std::unique_ptr<TStyleElement> Prototype; // elements only: the node's settings applied
    std::vector<std::unique_ptr<TStyleNodeDesc>> Children;
    int Index = 0;        // position among the shown nodes of its tree, pre-order
    int ShownCount = 0;   // root only: number of shown nodes in the tree

    // Writes the node's settings onto an object of its class.
    void ApplyTo(QObject *object) const;
};
using TStyleResource = std::shared_ptr<const TStyleNodeDesc>;

// The resources of one platform inside a style book.
struct TStyleEntry {
    QString Platform;
    QHash<QString, TStyleResource> Resources;
    QStringList ResourceOrder;
};

// What reading style book data gave: the entries with every resource that was valid, and one
// message per resource that was skipped ("file: path: what is wrong").
struct TStyleLoadResult {
    QVector<TStyleEntry> Entries;
    QStringList Errors;
};

// Reads style book data (JSON, described in templates/README.md). Pictures are read from
// baseDir, by plain file name only. Never throws; bad data ends up in Errors.
TStyleLoadResult LoadStyleBookData(const QByteArray &data, const QString &fileName, const QString &baseDir);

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
    const QVector<TStyleEntry> &Entries() const { return FEntries; }
    const QStringList &Errors() const { return FErrors; }
    // The entry for the running platform, else the first one; null when there is none.
    const TStyleEntry *ActiveEntry() const;
    TStyleResource FindResource(const QString &name) const;

private:
    QVector<TStyleEntry> FEntries;
    QStringList FErrors;
};

// Where controls find templates by name.
namespace TStyleManager {
// Name of the platform style in use, "Windows 10 Desktop" when none was set.
QString PlatformName();
void SetPlatformName(const QString &name);
// The active platform style: resources that come with the platform rather than a style book.
void SetPlatformStyle(const QString &name, TStyleResource resource);
// The application-wide pool.
void RegisterResource(const QString &name, TStyleResource resource, const TStyleBook *owner);
void UnregisterResources(const TStyleBook *owner);
// Looks a template up: the style book of the control's window (if it has one), then the
// active platform style, then the pool. Null when none has it.
TStyleResource FindResource(const QString &name, const QWidget *control);
} // namespace TStyleManager
