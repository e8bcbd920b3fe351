#pragma once

#include "TControl.h"
#include "TStyleClassRegistry.h"
#include "TStyleElements.h"

#include <QHash>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

// One property setting of a template node, resolved against the class when the data is read.
struct TStyleProperty {
    QMetaProperty Property;
    QVariant Value;
};

// One node of a template: immutable once read, shared by every presentation made from it.
// Nodes that are built (visible, not animations, under a root that is visible) are numbered in
// pre-order; a presentation keeps its state for them in an array indexed by that number. A
// hidden root hides the whole tree: nothing of it is built, and BuiltCount is 0. A control built
// from a node gets its animations from the node, on the first trigger that concerns them.
struct TStyleNodeDesc final : TAnimationSource {
    const TStyleClass *Class = nullptr;
    QString StyleName;
    bool Visible = true;
    QVector<TStyleProperty> Properties;
    std::unique_ptr<TStyleElement> Prototype; // elements only: the node's settings applied
    std::vector<std::unique_ptr<TStyleNodeDesc>> Children;
    std::vector<const TStyleNodeDesc *> BuiltChildren; // the children that are built, in order
    int Index = 0;      // position among the built nodes of its tree, pre-order
    int BuiltCount = 0; // root only: number of built nodes in the tree, 0 when the root is hidden

    // Whether a presentation builds this node: visible, and not an animation.
    bool IsBuilt() const { return Visible && Class->Kind() != TStyleClass::Animation; }
    // Writes the node's settings onto an object of its class.
    void ApplyTo(QObject *object) const;
    // Makes the node's animations (its animation children) on target.
    void CreateAnimations(TControl *target) const override;
    // What a control built from this node has for the property before anyone writes on it
    // (its style name and the visibility the node is built with, for those two): as the first
    // control built from it had them.
    QVariant TemplateValue(const TControl *target, int propertyIndex) const override;
    // The first control built from this node, its settings applied, tells what they are.
    void NoteBuilt(const TControl *control) const;
    mutable QVector<QPair<int, QVariant>> BuiltValues; // the framework's own properties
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
