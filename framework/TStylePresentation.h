#pragma once

#include "TStyleBook.h"
#include "TStyleElements.h"

#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QWidget;
class TControl;

// An item's own copy of a template. Controls of the tree become child widgets of the host
// (placed flat, in host coordinates, so no extra widget stands for a layout); light elements
// stay shared prototypes until they must change. Nodes that the template hides are not made
// at all. Animations of a control are made when a trigger first concerns them.
class TStylePresentation
{
public:
    TStylePresentation(TStyleResource resource, QWidget *host);
    ~TStylePresentation(); // the controls are hidden and deleted once control returns to the loop
    TStylePresentation(const TStylePresentation &) = delete;
    TStylePresentation &operator=(const TStylePresentation &) = delete;

    const TStyleResource &Resource() const { return FResource; }

    // Places every shown node; the root fills hostRect whatever its own alignment and size.
    void Realign(const QRectF &hostRect);
    // Paints the light elements (the controls paint themselves on top).
    void Paint(QPainter &painter, const TStylePaintContext &context) const;

    // The control whose style name is styleName, or null.
    TControl *FindControl(const QString &styleName) const;
    // Sets the Text of the part whose style name is key; false when no part has a text.
    bool ApplyStyleData(const QString &key, const QVariant &value);
    // Rect of the node with that style name, in host coordinates; empty when not shown.
    QRect NodeRect(const QString &styleName) const;
    // Leaves the controls to their host, which is being destroyed and deletes them itself.
    void ReleaseControlsToHost();
    // Every control of the tree, pre-order.
    std::vector<TControl *> Controls() const;

private:
    struct TNodeState {
        TControl *Control = nullptr;                 // controls
        std::unique_ptr<TStyleElement> OwnElement;   // elements changed by this presentation
        QRect Rect;
    };

    void Build(const TStyleNodeDesc &desc, QWidget *host);
    void Place(const TStyleNodeDesc &desc, const QRectF &rect);
    const TStyleElement *ElementOf(const TStyleNodeDesc &desc) const;
    template <class F> void ForEachShown(const TStyleNodeDesc &desc, F &&visit) const;

    TStyleResource FResource;
    std::unique_ptr<TNodeState[]> FNodes; // indexed by TStyleNodeDesc::Index
};

// Makes the animations that the template gives a control (used when a trigger first fires).
void CreateStyleAnimations(const TStyleNodeDesc &desc, TControl *target);
