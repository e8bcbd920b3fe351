#pragma once

class QWidget;

// Qt sends no Enter or Leave when widgets move under a pointer that rests: after a move, the
// window of area is told once where the pointer is, as if it had moved there, so that the
// parts now under it are hovered and those gone from it left. Moves of one pass share one look.
class TPointerRecheck
{
public:
    explicit TPointerRecheck(QWidget *area) : FArea(area) {}

    // Asks for a look once control returns to the loop; nothing for a pointer Qt last saw
    // outside area (nothing can have moved under it).
    void Later();

private:
    void Now();

    QWidget *FArea;
    bool FPending = false;
};
