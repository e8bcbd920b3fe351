#pragma once

#include <QObject>
#include <QMarginsF>
#include <QMetaType>
#include <QString>

// Value types shared by every control of the framework layer. They live in a Q_NAMESPACE so
// that template data and window descriptions can name them as text ("Top", "crHelp").
namespace Framework {
Q_NAMESPACE

// Where a control places itself inside its parent's content area.
enum class TAlignLayout {
    None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight,
    Client, Contents, Center, VertCenter, HorzCenter, Horizontal, Vertical
};
Q_ENUM_NS(TAlignLayout)

// Pointer shapes; the values are the ones callers store (crHelp is -20, crHandPoint -21).
enum TCursor {
    crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22,
    crHourGlass = -11, crNo = -18, crHelp = -20, crHandPoint = -21
};
Q_ENUM_NS(TCursor)

// How a picture is drawn into its box.
enum class TImageWrapMode { Fit, Stretch, Original, Center, Tile, Place };
Q_ENUM_NS(TImageWrapMode)

// Horizontal placement of a text inside its box.
enum class TTextAlign { Leading, Center, Trailing };
Q_ENUM_NS(TTextAlign)

} // namespace Framework

Q_DECLARE_METATYPE(QMarginsF)

// Place among the siblings in the keyboard focus order: a window orders its focus chain by it
// when it is loaded (TForm). Declare the property with T_TAB_ORDER_PROPERTY.
class TTabOrdered
{
public:
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order)
    {
        FTabOrder = order;
        SettingWritten("TabOrder");
    }

protected:
    ~TTabOrdered() = default;
    // The setting named property was written (a control that keeps what it is given hears it).
    virtual void SettingWritten(const char *) {}

private:
    int FTabOrder = 0;
};
#define T_TAB_ORDER_PROPERTY Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)

using Framework::TAlignLayout;
using Framework::TCursor;
using Framework::TImageWrapMode;
using Framework::TTextAlign;
using Framework::crDefault;
using Framework::crHelp;
using Framework::crHandPoint;

// Qt's text flags for a text drawn vertically centred, aligned horizontally by align, wrapped
// at word boundaries when wordWrap is on.
inline int TextFlagsFor(TTextAlign align, bool wordWrap)
{
    int flags = Qt::AlignVCenter | (wordWrap ? Qt::TextWordWrap : 0);
    switch (align) {
    case TTextAlign::Leading: flags |= Qt::AlignLeading; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignTrailing; break;
    }
    return flags;
}
