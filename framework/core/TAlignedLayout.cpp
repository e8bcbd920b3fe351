#include "TAlignedLayout.h"

#include <QWidget>

#include <vector>

void TAlignedWidget::SetAlign(TAlignLayout align)
{
    if (FAlign == align)
        return;
    FAlign = align;
    RealignParent();
    SettingWritten("Align");
}

void TAlignedWidget::SetMargins(const QMarginsF &margins)
{
    if (FMargins == margins)
        return;
    FMargins = margins;
    RealignParent();
    SettingWritten("Margins");
}

void TAlignedWidget::SetPosition(const QPointF &position)
{
    if (FDesignRect.topLeft() == position)
        return;
    FDesignRect.moveTopLeft(position);
    if (FAlign == TAlignLayout::None)
        FSelf->move(position.toPoint());
    else
        RealignParent();
    DesignRectChanged();
    SettingWritten("Position");
}

void TAlignedWidget::SetSize(const QSizeF &size)
{
    if (FDesignRect.size() == size)
        return;
    FDesignRect.setSize(size);
    if (FAlign == TAlignLayout::None)
        FSelf->resize(size.toSize());
    else
        RealignParent();
    DesignRectChanged();
    SettingWritten("Size");
}

void TAlignedWidget::RealignParent()
{
    // invalidate() posts one LayoutRequest, which Qt compresses: many changes in one event
    // cycle cost one placement. A hidden parent places its children when it is shown.
    if (QWidget *parent = FSelf->parentWidget())
        if (QLayout *layout = parent->layout())
            layout->invalidate();
}

TAlignInput TAlignedWidget::AlignInput() const
{
    return {FAlign, FMargins, FDesignRect, !FSelf->isHidden()};
}

void TAlignedWidget::SetAlignedRect(const QRect &rect)
{
    FSelf->setGeometry(rect);
}

TAlignedLayout::TAlignedLayout(QWidget *widget)
    : QLayout(widget)
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

void TAlignedLayout::SetRootNode(TAlignNode *root)
{
    FUseRoot = true;
    FRoot = root;
    invalidate();
    // A widget on screen shows its new tree placed at once, not one turn of the loop later.
    if (parentWidget()->isVisible())
        activate();
}

void TAlignedLayout::addItem(QLayoutItem *item)
{
    // Children take part through their own alignment settings, never as layout items.
    delete item;
}

QSize TAlignedLayout::sizeHint() const
{
    // Aligned children follow their parent's size; they ask for none.
    return QSize();
}

namespace {
// The widget's children as a node: what windows and panels place.
class TChildWidgetsNode : public TAlignNode
{
public:
    explicit TChildWidgetsNode(const QWidget *widget)
    {
        for (QObject *object : widget->children())
            if (object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow())
                if (auto *node = dynamic_cast<TAlignNode *>(object))
                    FChildren.push_back(node);
    }
    TAlignInput AlignInput() const override { return {}; }
    void SetAlignedRect(const QRect &) override {}
    int AlignChildCount() const override { return int(FChildren.size()); }
    TAlignNode *AlignChild(int i) const override { return FChildren[size_t(i)]; }

private:
    std::vector<TAlignNode *> FChildren;
};
} // namespace

void TAlignedLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (!FUseRoot) {
        PlaceAlignChildren(TChildWidgetsNode(parentWidget()), rect);
    } else if (FRoot) {
        FRoot->SetAlignedRect(rect);
        PlaceAlignChildren(*FRoot, rect);
    }
}

void PlaceAlignChildren(const TAlignNode &node, const QRect &rect)
{
    const int count = node.AlignChildCount();
    if (count == 0)
        return;
    // Design rects are relative to the node; the rects handed out are in layout coordinates.
    QVector<TAlignInput> inputs(count);
    for (int i = 0; i < count; ++i)
        inputs[i] = node.AlignChild(i)->AlignInput();
    const QVector<QRectF> rects = AlignRects(QRectF(QPointF(0, 0), QSizeF(rect.size())), inputs);
    for (int i = 0; i < count; ++i) {
        if (!inputs[i].Visible)
            continue;
        TAlignNode *child = node.AlignChild(i);
        const QRect placed = rects[i].translated(rect.topLeft()).toRect();
        child->SetAlignedRect(placed);
        PlaceAlignChildren(*child, placed);
    }
}
