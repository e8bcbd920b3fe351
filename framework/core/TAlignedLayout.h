#pragma once

#include "AlignEngine.h"

#include <QLayout>
#include <QMarginsF>
#include <QRectF>

class QWidget;

// Something a TAlignedLayout places: a control, or a node of a templated presentation. It tells
// the layout how it wants to be aligned and takes the rect it is given (in the coordinates of
// the layout's widget); nodes that group others name their children, which the layout then
// places inside the rect it gave the node.
class TAlignNode
{
public:
    virtual ~TAlignNode() = default;
    virtual TAlignInput AlignInput() const = 0;
    virtual void SetAlignedRect(const QRect &rect) = 0;
    virtual int AlignChildCount() const { return 0; }
    virtual TAlignNode *AlignChild(int) const { return nullptr; }
};

// The alignment settings of a TAlignedWidget as properties, for the class declaration of a
// QObject that is one: window descriptions and templates set them by name.
#define T_ALIGNED_WIDGET_PROPERTIES                                         \
    Q_PROPERTY(Framework::TAlignLayout Align READ Align WRITE SetAlign)    \
    Q_PROPERTY(QMarginsF Margins READ Margins WRITE SetMargins)            \
    Q_PROPERTY(QPointF Position READ Position WRITE SetPosition)           \
    Q_PROPERTY(QSizeF Size READ Size WRITE SetSize)

// The alignment settings of a widget: its alignment, outer margins and design rect (position
// and size in its parent's coordinates, as the window description or template gives them).
// Alignment places the widget from these without changing them. A change asks the parent's
// layout to place its children again; a widget aligned None simply moves and resizes.
class TAlignedWidget : public TAlignNode
{
public:
    explicit TAlignedWidget(QWidget *self) : FSelf(self) {}

    TAlignLayout Align() const { return FAlign; }
    void SetAlign(TAlignLayout align);
    QMarginsF Margins() const { return FMargins; }
    void SetMargins(const QMarginsF &margins);
    QPointF Position() const { return FDesignRect.topLeft(); }
    void SetPosition(const QPointF &position);
    QSizeF Size() const { return FDesignRect.size(); }
    void SetSize(const QSizeF &size);
    QRectF DesignRect() const { return FDesignRect; }

    // Asks the parent's layout to place its children again, once control returns to the loop.
    void RealignParent();

    TAlignInput AlignInput() const override;
    void SetAlignedRect(const QRect &rect) override;

protected:
    // Called after the design position or size changed.
    virtual void DesignRectChanged() {}
    // Called after the setting named property (Align, Margins, Position, Size) was written.
    virtual void SettingWritten(const char *) {}

private:
    QWidget *FSelf;
    QMarginsF FMargins;
    QRectF FDesignRect;
    TAlignLayout FAlign = TAlignLayout::None;
};

// The one way aligned children are placed: a QLayout that runs AlignRects over the nodes of its
// widget and places each node's children inside it, depth first. By default its nodes are the
// widget's direct children that are TAlignNodes (windows and panels); a widget that shows a tree
// of its own (a templated item) gives it that tree's root instead. The layout imposes no size on
// its widget and keeps no margins of its own.
class TAlignedLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TAlignedLayout(QWidget *widget);

    // Places root alone, filling the widget, instead of the child widgets; null for none.
    void SetRootNode(TAlignNode *root);

    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int) const override { return nullptr; }
    QLayoutItem *takeAt(int) override { return nullptr; }
    int count() const override { return 0; }

private:
    TAlignNode *FRoot = nullptr;
    bool FUseRoot = false;
};

// Places the children of node inside rect (node's own rect, in layout coordinates), and theirs.
void PlaceAlignChildren(const TAlignNode &node, const QRect &rect);
