/*
 * Decodes pictures on first use, caches them scaled to device pixels and paints them into a box. A
 * paint picks the variant for the screen's pixel ratio, takes the target rect from PictureRect in
 * logical units, and passes that rect's size in device pixels to ForDrawing, which decodes through
 * Image(). The target is measured from the variant chosen for scale 1.0, so its size does not
 * depend on the screen's ratio.
 */
#include "TImage.h"

#include <QPainter>
#include <QtDebug>

#include <utility>

TPicture::TPicture(const QImage &image)
    : FState(std::make_shared<TState>(TState{QString(), image, true, {}}))
{
}

TPicture TPicture::FromFile(const QString &path)
{
    TPicture picture;
    picture.FState = std::make_shared<TState>(TState{path, QImage(), false, {}});
    return picture;
}

const QImage &TPicture::Image() const
{
    static const QImage none;
    if (!FState)
        return none;
    if (!FState->Decoded) {
        // Set before the load, so a file that fails is not tried again at every paint.
        FState->Decoded = true;
        if (!FState->Image.load(FState->Path))
            qWarning("cannot decode picture %s", qUtf8Printable(FState->Path));
    }
    return FState->Image;
}

const QImage &TPicture::ForDrawing(const QSize &deviceSize) const
{
    const QImage &image = Image();
    // A picture without state also leaves here, as its image is null, so FState can be
    // dereferenced below.
    if (image.isNull() || deviceSize.isEmpty())
        return image;
    QImage *drawn = FState->Drawn;
    if (drawn[0].size() != deviceSize) {
        // A hit in the second slot moves to the front; on a miss the older size lands in front and
        // is overwritten. With sizes A then B cached, asking for A again only swaps.
        std::swap(drawn[0], drawn[1]);
        if (drawn[0].size() != deviceSize)
            drawn[0] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           .scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return drawn[0];
}

const TBitmapItem *TBitmapMultiResolution::ItemForScale(double scale) const
{
    const TBitmapItem *above = nullptr;
    const TBitmapItem *largest = nullptr;
    for (const TBitmapItem &item : Items) {
        // With scales 1, 1.5 and 2, a ratio of 1.25 picks 1.5 and a ratio of 3 falls back to 2. Of
        // equal scales the first wins.
        if (item.Scale >= scale && (!above || item.Scale < above->Scale))
            above = &item;
        if (!largest || item.Scale > largest->Scale)
            largest = &item;
    }
    return above ? above : largest;
}

TImage::TImage(QWidget *parent)
    : TControl(parent)
{
}

void TImage::SetMultiResBitmap(const TBitmapMultiResolution &bitmap)
{
    FBitmap = bitmap;
    update();
    Keep("MultiResBitmap");
}

void TImage::SetWrapMode(TImageWrapMode mode)
{
    FWrapMode = mode;
    update();
    Keep("WrapMode");
}

QRectF TImage::PictureRect() const
{
    const TBitmapItem *item = FBitmap.ItemForScale(1.0);
    if (!item || item->Image.isNull())
        return QRectF();
    // Pixels over scale: a lone 2.0 variant of 64 pixels counts as 32.
    const QSizeF nominal = QSizeF(item->Image.size()) / item->Scale;
    const QRectF box(rect());
    QSizeF size = nominal;
    switch (FWrapMode) {
    case TImageWrapMode::Fit:
        size = nominal.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case TImageWrapMode::Stretch:
    case TImageWrapMode::Tile:
        return box;
    case TImageWrapMode::Place:
        // Place only ever shrinks; a smaller picture keeps its nominal size.
        if (nominal.width() > box.width() || nominal.height() > box.height())
            size = nominal.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case TImageWrapMode::Original:
        return QRectF(box.topLeft(), nominal);
    case TImageWrapMode::Center:
        break;
    }
    QRectF r(QPointF(), size);
    r.moveCenter(box.center());
    return r;
}

void TImage::paintEvent(QPaintEvent *)
{
    const TBitmapItem *item = FBitmap.ItemForScale(devicePixelRatioF());
    if (!item || item->Image.isNull() || Opacity() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(Opacity());
    if (!qFuzzyIsNull(RotationAngle())) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(RotationAngle());
        painter.translate(-centre);
    }
    const QRectF target = PictureRect();
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (target.size() * ratio).toSize();
    // Drawn at its own size, an upright picture is copied, not scaled and converted again.
    painter.drawImage(target, item->Image.ForDrawing(deviceSize));
}
