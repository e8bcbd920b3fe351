/*
 * Fills and empties a list box whose items get their look from a style template, and keeps two
 * status lines in step with it. An add click creates two items, gives each its template and data,
 * and then hands it to WireTemplateParts, which hooks up the label and pictures found inside.
 * Clicks on those parts end in TemplatePartClick, while selecting or removing an item only
 * rewrites the status lines.
 */
#include "Unit2.h"

#include "TDialogs.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBoxItem.h"
#include "TStyleBook.h"

qint64 ItemSerial = 0;
qint64 LabelSerial = 0;
qint64 ImageSerial = 0;

TForm2 *Form2 = nullptr;

namespace {
QString CountLine(int count)
{
    return QStringLiteral("ListBox Item(s): ") + QString::number(count);
}
} // namespace

TForm2::TForm2(QWidget *parent)
    : TForm(parent)
{
    setupUi(this);
    // The style store: its template reaches every control through the application-wide pool.
    auto *StyleBook1 = new TStyleBook(this);
    StyleBook1->setObjectName(QStringLiteral("StyleBook1"));
    StyleBook1->LoadFromFileOnFirstUse(QStringLiteral(":/templates/StyleBook1.style.json"));
    Loaded();
}

void TForm2::FormCreate(QObject *)
{
    ListBox1->SetHint(QStringLiteral("This will be the TIP for ListBox at general..."));
    Label2->SetText(CountLine(ListBox1->Count()));
    Label3->SetText(QStringLiteral("nothing selected"));
}

void TForm2::Button1Click(QObject *)
{
    for (int pass = 0; pass < 2; ++pass) {
        // Numbers are not given back on removal, so names and count drift apart: add two, remove
        // one, add two more, and the new items are MyLBitem3 and MyLBitem4 while the count line
        // says 3.
        const qint64 n = ++ItemSerial;
        auto *Item = new TListBoxItem(ListBox1);
        Item->SetName(QStringLiteral("MyLBitem") + QString::number(n));
        Item->SetText(QString());
        // In the list before the template is chosen, so the parts exist for the wiring.
        Item->SetParent(ListBox1);
        Item->SetHeight(100);
        Item->SetStyleLookup(QStringLiteral("MyLB_CustomStyle"));
        Item->SetStylesData(QStringLiteral("LbTextOnTop"), Item->Name());
        Item->SetStylesData(QStringLiteral("LbBetweenDiskAndFolder"), QStringLiteral("Click me!"));
        // The wiring looks parts up by their template names, so it has to follow SetStyleLookup.
        WireTemplateParts(Item);
        Label2->SetText(CountLine(ListBox1->Count()));
    }
}

void TForm2::Btn_Remove_ItemClick(QObject *)
{
    TListBoxItem *Item = ListBox1->Selected();
    if (!Item) {
        ShowMessage(QStringLiteral("Please, select a item"));
        return;
    }
    ListBox1->RemoveObject(Item);
    Label2->SetText(CountLine(ListBox1->Count()));
    Label3->SetText(QStringLiteral("nothing selected"));
}

void TForm2::ListBox1Change(QObject *)
{
    Label2->SetText(CountLine(ListBox1->Count()));
    // With no selection only the count is refreshed, and Label3 keeps its text. Indexes start at
    // 0, so the first item is reported as 0.
    if (ListBox1->ItemIndex() < 0)
        return;
    Label3->SetText(QStringLiteral("It was clicked some ListBox Item... ") + QString::number(ListBox1->ItemIndex()));
}

void TForm2::WireTemplateParts(TListBoxItem *Item)
{
    TLabel *Label = nullptr;
    if (Item->FindStyleResource<TLabel>(QStringLiteral("LbBetweenDiskAndFolder"), Label)) {
        // A serial is taken only once the part is found, so a template without this label leaves
        // no gap in the numbers.
        const qint64 n = ++LabelSerial;
        Label->SetName(QStringLiteral("Lb_") + QString::number(n));
        Label->SetCursor(crHelp);
        Label->SetHint(QStringLiteral("Please, click me im a label"));
        Label->SetOnClick(this, &TForm2::TemplatePartClick);
    }
    // Both pictures draw on one serial: if each is found, the first item gets Img_1 and Img_2, the
    // second Img_3 and Img_4.
    for (const QString &PartName : {QStringLiteral("ImgDiskette"), QStringLiteral("ImgFolder")}) {
        TImage *Image = nullptr;
        if (!Item->FindStyleResource<TImage>(PartName, Image))
            continue;
        const qint64 n = ++ImageSerial;
        Image->SetName(QStringLiteral("Img_") + QString::number(n));
        Image->SetCursor(crHelp);
        Image->SetHint(QStringLiteral("Please, click me im a image"));
        Image->SetOnClick(this, &TForm2::TemplatePartClick);
    }
}

void TForm2::TemplatePartClick(QObject *Sender)
{
    if (!Sender)
        return;
    // This text stays when the sender is neither a label nor an image.
    QString ShownName = QStringLiteral("nada");
    if (auto *Label = qobject_cast<TLabel *>(Sender))
        ShownName = Label->Name();
    if (auto *Image = qobject_cast<TImage *>(Sender))
        ShownName = Image->Name();
    ShowMessage(QStringLiteral("Hello World... ") + QString::fromLatin1(Sender->metaObject()->className())
                + QStringLiteral(" -> ") + ShownName);
}
