#pragma once

#include "FrameworkTypes.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QVariantList>

#include <memory>

class QPainter;

// What a light element needs to know about the control it is drawn for.
struct TStylePaintContext {
    QString HostText;
    bool Selected = false;
};

// A light element of a templated presentation: it has no widget of its own. The presentation
// places it with the alignment engine and lets it paint into the host control. Elements made
// from template data are prototypes shared by every presentation of that template; a
// presentation clones one only when it has to change it (style data aimed at it).
struct TStyleElement {
    Q_GADGET
    Q_PROPERTY(QString StyleName MEMBER StyleName)
    Q_PROPERTY(Framework::TAlignLayout Align MEMBER Align)
    Q_PROPERTY(QMarginsF Margins MEMBER Margins)
    Q_PROPERTY(QPointF Position READ Position WRITE SetPosition)
    Q_PROPERTY(QSizeF Size READ Size WRITE SetSize)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(int TabOrder MEMBER TabOrder)

public:
    virtual ~TStyleElement() = default;
    virtual const QMetaObject *MetaObject() const { return &staticMetaObject; }
    virtual std::unique_ptr<TStyleElement> Clone() const { return std::make_unique<TStyleElement>(*this); }
    // Whether the element takes space in its parent (a glyph slot without a glyph does not).
    virtual bool TakesSpace() const { return Visible; }
    virtual void Paint(QPainter &, const QRectF &, const TStylePaintContext &) const {}

    QPointF Position() const { return DesignRect.topLeft(); }
    void SetPosition(const QPointF &p) { DesignRect.moveTopLeft(p); }
    QSizeF Size() const { return DesignRect.size(); }
    void SetSize(const QSizeF &s) { DesignRect.setSize(s); }

    QString StyleName;
    TAlignLayout Align = TAlignLayout::None;
    QMarginsF Margins;
    QRectF DesignRect;
    bool Visible = true;
    int TabOrder = 0;
};

#define STYLE_ELEMENT_BOILERPLATE(Class)                                                          \
    const QMetaObject *MetaObject() const override { return &staticMetaObject; }                 \
    std::unique_ptr<TStyleElement> Clone() const override { return std::make_unique<Class>(*this); }

// A container that only groups and places its children.
struct TLayout : TStyleElement {
    Q_GADGET
public:
    STYLE_ELEMENT_BOILERPLATE(TLayout)
};

// The slot that shows the glyph of the host's image list; without a glyph it hides itself.
struct TGlyph : TStyleElement {
    Q_GADGET
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
public:
    STYLE_ELEMENT_BOILERPLATE(TGlyph)
    bool TakesSpace() const override { return Visible && ImageIndex >= 0; }
    int ImageIndex = -1;
};

// Draws the host control's own text; while its ActiveTrigger holds (the host is selected) it
// draws it in ActiveColor.
struct TActiveStyleTextObject : TStyleElement {
    Q_GADGET
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(bool WordWrap MEMBER WordWrap)
    Q_PROPERTY(Framework::TTextAlign HorzTextAlign MEMBER HorzTextAlign)
    Q_PROPERTY(bool ShadowVisible MEMBER ShadowVisible)
    Q_PROPERTY(QString ActiveTrigger MEMBER ActiveTrigger)
    Q_PROPERTY(QColor ActiveColor MEMBER ActiveColor)
public:
    STYLE_ELEMENT_BOILERPLATE(TActiveStyleTextObject)
    void Paint(QPainter &painter, const QRectF &rect, const TStylePaintContext &context) const override;

    QString Text; // design text; the host's own text is what is shown
    bool WordWrap = false;
    TTextAlign HorzTextAlign = TTextAlign::Leading;
    bool ShadowVisible = false;
    QString ActiveTrigger;
    QColor ActiveColor = Qt::black;
};

// A check box slot, shown only by lists that show check boxes.
struct TCheckBox : TStyleElement {
    Q_GADGET
    Q_PROPERTY(bool CanFocus MEMBER CanFocus)
    Q_PROPERTY(bool DisableFocusEffect MEMBER DisableFocusEffect)
    Q_PROPERTY(QString StyleLookup MEMBER StyleLookup)
public:
    STYLE_ELEMENT_BOILERPLATE(TCheckBox)
    bool CanFocus = true;
    bool DisableFocusEffect = false;
    QString StyleLookup;
};

// A cut-out of the platform style's picture, drawn by accessory slots. The links are kept as
// data: lists of {"Scale": s, "Rect": [left, top, right, bottom]}.
struct TActiveStyleObject : TStyleElement {
    Q_GADGET
    Q_PROPERTY(Framework::TImageWrapMode WrapMode MEMBER WrapMode)
    Q_PROPERTY(QString ActiveTrigger MEMBER ActiveTrigger)
    Q_PROPERTY(QString SourceLookup MEMBER SourceLookup)
    Q_PROPERTY(QVariantList SourceLink MEMBER SourceLink)
    Q_PROPERTY(QVariantList ActiveLink MEMBER ActiveLink)
    Q_PROPERTY(QVariantList TouchAnimationLink MEMBER TouchAnimationLink)
public:
    STYLE_ELEMENT_BOILERPLATE(TActiveStyleObject)
    TImageWrapMode WrapMode = TImageWrapMode::Center;
    QString ActiveTrigger;
    QString SourceLookup;
    QVariantList SourceLink;
    QVariantList ActiveLink;
    QVariantList TouchAnimationLink;
};
