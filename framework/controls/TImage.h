#pragma once

#include "TControl.h"

#include <QImage>
#include <QMetaType>
#include <QVector>

#include <memory>

// A picture decoded the first time it is needed: reading a template costs no decoding, and
// Qt's image plugins load only once a picture is shown. Copies share one decoded image (GUI
// thread only). A file that cannot be decoded gives a null image, reported once.
class TPicture
{
public:
    TPicture() = default;
    TPicture(const QImage &image); // a picture decoded already
    static TPicture FromFile(const QString &path);

    const QImage &Image() const;
    operator const QImage &() const { return Image(); }
    // The picture scaled to deviceSize pixels in the format the painter draws fastest, made
    // once per size and shared by every copy (the last two sizes are kept: 1x and 2x screens).
    const QImage &ForDrawing(const QSize &deviceSize) const;
    bool isNull() const { return Image().isNull(); }
    QSize size() const { return Image().size(); }

private:
    struct TState {
        QString Path;
        QImage Image;
        bool Decoded = false;
        QImage Drawn[2]; // ForDrawing's, newest first
    };
    std::shared_ptr<TState> FState;
};

// One picture at one scale of a multi-resolution bitmap.
struct TBitmapItem {
    double Scale = 1.0;
    QString Name;
    TPicture Image;
};

// A picture kept at several scales; the nominal size is that of the 1.0 variant.
struct TBitmapMultiResolution {
    QVector<TBitmapItem> Items;
    // The variant that suits a device pixel ratio best: the smallest scale at or above it,
    // else the largest one.
    const TBitmapItem *ItemForScale(double scale) const;
};
Q_DECLARE_METATYPE(TBitmapMultiResolution)

// A picture box. It draws its bitmap by WrapMode (Fit: scaled to fit, proportions kept,
// centred), rotated by RotationAngle degrees about the box's centre. Images take the mouse.
class TImage : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TBitmapMultiResolution MultiResBitmap READ MultiResBitmap WRITE SetMultiResBitmap)
    Q_PROPERTY(Framework::TImageWrapMode WrapMode READ WrapMode WRITE SetWrapMode)

public:
    explicit TImage(QWidget *parent = nullptr);

    const TBitmapMultiResolution &MultiResBitmap() const { return FBitmap; }
    void SetMultiResBitmap(const TBitmapMultiResolution &bitmap);
    TImageWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TImageWrapMode mode);

    // Where the picture lands inside the box, before rotation.
    QRectF PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBitmapMultiResolution FBitmap;
    TImageWrapMode FWrapMode = TImageWrapMode::Fit;
};
