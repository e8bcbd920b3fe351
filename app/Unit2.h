#pragma once

#include "TForm.h"
#include "ui_Unit2.h"

#include <QtGlobal>

class TListBoxItem;

// Process-wide serial numbers, never reset: each is incremented before use, so the first
// number issued is 1. ItemSerial numbers the items, LabelSerial and ImageSerial their parts.
extern qint64 ItemSerial;
extern qint64 LabelSerial;
extern qint64 ImageSerial;

// The main window: a list of templated items, two buttons that add and remove items, and two
// status lines. The controls are the fields of the window description (Unit2.ui), which also
// binds the published handlers below by name.
class TForm2 : public TForm, public Ui::Form2
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

public Q_SLOTS:
    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Btn_Remove_ItemClick(QObject *Sender);
    void ListBox1Change(QObject *Sender);

private:
    // Names the clickable parts of a new item, gives them the help cursor and hints, and routes
    // their clicks to TemplatePartClick.
    void WireTemplateParts(TListBoxItem *Item);
    // Reports the clicked part's class and name in a message box.
    void TemplatePartClick(QObject *Sender);
};

extern TForm2 *Form2;
