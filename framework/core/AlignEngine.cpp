/*
 * Computes child rects by docking children one after another into a shrinking remaining area.
 * AlignRects first sorts the children that take part by pass, then by edge distance; PlaceChild
 * then gives each its rect and, for the docked kinds, cuts its share off the remainder that the
 * next child sees. The order of placement therefore decides who gets the corners.
 */
#include "AlignEngine.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The order in which the kinds of alignment take space from the remaining area.
int AlignPass(TAlignLayout align)
{
    switch (align) {
    case TAlignLayout::MostTop:
    case TAlignLayout::MostBottom:
    case TAlignLayout::MostLeft:
    case TAlignLayout::MostRight:
        return 0;
    case TAlignLayout::Top:
    case TAlignLayout::Bottom:
        return 1;
    case TAlignLayout::Left:
    case TAlignLayout::Right:
        return 2;
    case TAlignLayout::None:
        return -1;
    default:
        // These kinds leave the remaining area untouched, so several of them are given the same
        // space and may overlap.
        return 3;
    }
}

// Sort key inside one pass: distance of the design rect from the edge the child docks to.
qreal EdgeDistance(const TAlignInput &child)
{
    switch (child.Align) {
    case TAlignLayout::MostTop:
    case TAlignLayout::Top:
        return child.Rect.top();
    case TAlignLayout::MostBottom:
    case TAlignLayout::Bottom:
        // Negated so that the far edge sorts first: bottoms at 300 and 280 give -300 and -280, and
        // the child at 300 docks first.
        return -child.Rect.bottom();
    case TAlignLayout::MostLeft:
    case TAlignLayout::Left:
        return child.Rect.left();
    case TAlignLayout::MostRight:
    case TAlignLayout::Right:
        return -child.Rect.right();
    default:
        return 0;
    }
}

QRectF Shrunk(const QRectF &rect, const QMarginsF &margins)
{
    QRectF r = rect.marginsRemoved(margins);
    // Margins wider than the rect give an empty size, not a negative one: width 10 less 8 on both
    // sides becomes 0.
    r.setWidth(std::max<qreal>(0, r.width()));
    r.setHeight(std::max<qreal>(0, r.height()));
    return r;
}

// Places one child into the remaining area and takes its share of that area.
QRectF PlaceChild(const TAlignInput &child, QRectF &rest, const QRectF &area)
{
    const QMarginsF &m = child.Margins;
    const qreal w = child.Rect.width();
    const qreal h = child.Rect.height();
    const QRectF inner = Shrunk(rest, m);
    QRectF r;
    switch (child.Align) {
    case TAlignLayout::MostTop:
    case TAlignLayout::Top:
        r = QRectF(inner.left(), inner.top(), inner.width(), h);
        // The share includes both margins: with 0 to 100 remaining, a height of 20 and margins of
        // 5, the child stands at 5 to 25 and the rest starts at 30. The clamp keeps the rest from
        // turning negative when space runs out; the child still keeps its full height.
        rest.setTop(std::min(rest.bottom(), rest.top() + h + m.top() + m.bottom()));
        break;
    case TAlignLayout::MostBottom:
    case TAlignLayout::Bottom:
        r = QRectF(inner.left(), inner.bottom() - h, inner.width(), h);
        rest.setBottom(std::max(rest.top(), rest.bottom() - h - m.top() - m.bottom()));
        break;
    case TAlignLayout::MostLeft:
    case TAlignLayout::Left:
        r = QRectF(inner.left(), inner.top(), w, inner.height());
        rest.setLeft(std::min(rest.right(), rest.left() + w + m.left() + m.right()));
        break;
    case TAlignLayout::MostRight:
    case TAlignLayout::Right:
        r = QRectF(inner.right() - w, inner.top(), w, inner.height());
        rest.setRight(std::max(rest.left(), rest.right() - w - m.left() - m.right()));
        break;
    case TAlignLayout::Client:
        r = inner;
        break;
    case TAlignLayout::Contents:
        // Measured from the whole area, so it also lies under or over the docked children.
        r = Shrunk(area, m);
        break;
    case TAlignLayout::Center:
        r = QRectF(0, 0, w, h);
        r.moveCenter(inner.center());
        break;
    case TAlignLayout::HorzCenter:
        r = QRectF(inner.left() + (inner.width() - w) / 2, inner.top(), w, inner.height());
        break;
    case TAlignLayout::VertCenter:
        r = QRectF(inner.left(), inner.top() + (inner.height() - h) / 2, inner.width(), h);
        break;
    case TAlignLayout::Horizontal:
        // Only the width follows the parent; top and height stay as designed, whatever is docked
        // above.
        r = QRectF(inner.left(), child.Rect.top(), inner.width(), h);
        break;
    case TAlignLayout::Vertical:
        r = QRectF(child.Rect.left(), inner.top(), w, inner.height());
        break;
    case TAlignLayout::None:
        r = child.Rect;
        break;
    }
    return r;
}

} // namespace

QVector<QRectF> AlignRects(const QRectF &Area, const QVector<TAlignInput> &Children)
{
    QVector<QRectF> out(Children.size());
    std::vector<int> order;
    order.reserve(Children.size());
    for (int i = 0; i < Children.size(); ++i) {
        // Children left out of the order keep this rect and take no space from the others.
        out[i] = Children[i].Rect;
        if (Children[i].Visible && AlignPass(Children[i].Align) >= 0)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int pa = AlignPass(Children[a].Align);
        const int pb = AlignPass(Children[b].Align);
        if (pa != pb)
            return pa < pb;
        return EdgeDistance(Children[a]) < EdgeDistance(Children[b]);
    });
    QRectF rest = Area;
    // Placed in sorted order but stored by input index, so results line up with Children.
    for (int i : order)
        out[i] = PlaceChild(Children[i], rest, Area);
    return out;
}
