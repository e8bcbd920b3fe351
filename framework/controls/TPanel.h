#pragma once

#include "TControl.h"

// A plain panel that groups controls: a filled box with a thin border. Its aligned children are
// placed by its TAlignedLayout.
class TPanel : public TControl
{
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
