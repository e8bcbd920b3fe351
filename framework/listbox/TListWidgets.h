#pragma once

// The list box's own widgets beside its rows: its scroll bar and its focus frame.

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <optional>

// Appending moves the scroll range on every item, but once the slider has shrunk to its
// smallest the bar no longer looks any different; repainting it anyway cost more than
// building the item. So a range change repaints only when the bar's look changed since it
// was last painted.
class TListScrollBar : public QScrollBar
{
public:
    explicit TListScrollBar(QWidget *parent)
        : QScrollBar(Qt::Vertical, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        FPainted = Look();
        QScrollBar::paintEvent(event);
    }

    void sliderChange(SliderChange change) override
    {
        // Transient bars flash on a change, which only QScrollBar knows how to do.
        if (change == SliderRangeChange && FPainted && *FPainted == Look()
            && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
            return;
        QScrollBar::sliderChange(change);
    }

private:
    struct TLook {
        QRect Slider;
        bool AtMinimum = false;
        bool AtMaximum = false;
        bool operator==(const TLook &other) const
        {
            return Slider == other.Slider && AtMinimum == other.AtMinimum && AtMaximum == other.AtMaximum;
        }
    };

    TLook Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                option.sliderPosition <= option.minimum, option.sliderPosition >= option.maximum};
    }

    std::optional<TLook> FPainted;
};

// The keyboard's mark on a focused list that has no current item: a frame along the inside of
// the viewport, over the items (it lies on the viewport, as its sibling), in the list's text
// colour, which its palette keeps far from its base.
class TListFocusFrame : public QWidget
{
public:
    explicit TListFocusFrame(QWidget *list)
        : QWidget(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int width = 2;
        painter.setPen(QPen(parentWidget()->palette().color(QPalette::Text), width));
        painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    }
};
