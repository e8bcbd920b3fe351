// Stateful property test of the main window: random sequences of user actions run against a
// real TForm2 and against a small reference model, and after every action the window must
// look exactly as the model says (counters, names, order, status lines, messages, scrolling,
// shown items, hover animations). RC_PARAMS picks the seed and the sequence sizes.

#include "ExpectedWarnings.h"
#include "Form2Driver.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TFloatAnimation.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TRowGeometry.h"

#include "TImage.h"
#include "TLabel.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Commands run since start, over all sequences (shrinking included): the figure the long run
// reports.
qint64 CommandsRun = 0;

constexpr int kItemHeight = ItemGeometry::kHeight;
constexpr int kTopBands = 105; // header panel and the two status lines above the list

enum class TPart { Label, Diskette, Folder };
// A function, not a table at namespace scope: the part names are defined in another file, whose
// initialisation order against this one's is not set.
const QString &PartStyle(TPart kind)
{
    switch (kind) {
    case TPart::Diskette:
        return kDiskettePart;
    case TPart::Folder:
        return kFolderPart;
    case TPart::Label:
        break;
    }
    return kLabelPart;
}
const char *const kPartShow[] = {"Label", "Diskette", "Folder"};

struct TModelItem {
    qint64 Serial = 0;
    qint64 LabelNo = 0, DisketteNo = 0, FolderNo = 0;
    bool Wired = true;          // false once the presentation was rebuilt from the template
    bool FolderTurned = false;  // the folder rests upside down after its first hover

    // What a click on the part reports while the item is wired.
    QString ReportOf(TPart part) const
    {
        return part == TPart::Label ? QStringLiteral("Hello World... TLabel -> Lb_") + QString::number(LabelNo)
                                    : QStringLiteral("Hello World... TImage -> Img_")
                                          + QString::number(part == TPart::Diskette ? DisketteNo : FolderNo);
    }
};

struct THover {
    qint64 Serial;
    TPart Part;
    bool operator==(const THover &o) const { return Serial == o.Serial && Part == o.Part; }
};

struct TModel {
    qint64 ItemSerial = 0, LabelSerial = 0, ImageSerial = 0;
    std::vector<TModelItem> Items; // list order
    std::vector<TModelItem> Removed;
    int Selected = -1;
    QString Label2, Label3;
    int ScrollTop = 0;
    QSize Window{349, 416};
    int ListChrome = 0; // list height minus viewport height, read once from the real list
    std::optional<THover> Hovered;
    QStringList Messages; // expected from the last command

    int ViewportHeight() const { return Window.height() - kTopBands - ListChrome; }
    int MaxScroll() const { return std::max(0, int(Items.size()) * kItemHeight - ViewportHeight()); }
    void ClampScroll() { ScrollTop = std::min(ScrollTop, MaxScroll()); }
    std::vector<int> Shown() const
    {
        std::vector<int> shown;
        const int bottom = ScrollTop + ViewportHeight();
        for (int i = ScrollTop / kItemHeight; i < int(Items.size()) && i * kItemHeight < bottom; ++i)
            shown.push_back(i);
        return shown;
    }
    // Where the rows lie, as the list keeps them: where the page keys go is its to say (the
    // table of tst_row_geometry checks that); the model checks that the list goes there.
    TRowGeometry Rows() const
    {
        TRowGeometry rows;
        for (size_t i = 0; i < Items.size(); ++i)
            rows.Append(kItemHeight);
        return rows;
    }
    bool IsShown(qint64 serial) const
    {
        for (int i : Shown())
            if (Items[size_t(i)].Serial == serial)
                return true;
        return false;
    }
    void ScrollToItem(int index)
    {
        const int top = index * kItemHeight, bottom = top + kItemHeight;
        if (top < ScrollTop)
            ScrollTop = top;
        else if (bottom > ScrollTop + ViewportHeight())
            ScrollTop = std::min(top, bottom - ViewportHeight());
    }
    void Select(int index)
    {
        if (index == Selected)
            return;
        Selected = index;
        Label2 = CountLine(qsizetype(Items.size()));
        if (index >= 0)
            Label3 = SelectionLine(index);
    }
    // The hovered part stops animating; a folder then rests upside down.
    void EndHover()
    {
        if (!Hovered)
            return;
        if (Hovered->Part == TPart::Folder) {
            for (auto *list : {&Items, &Removed})
                for (TModelItem &item : *list)
                    if (item.Serial == Hovered->Serial)
                        item.FolderTurned = true;
        }
        Hovered.reset();
    }
    // A part that disappears under the pointer stops animating.
    void DropHiddenHover()
    {
        if (Hovered && !IsShown(Hovered->Serial))
            EndHover();
    }
    void EndCommand()
    {
        ClampScroll();
        DropHiddenHover();
    }
};

struct TSut {
    std::unique_ptr<TForm2> Form;
    QPointer<TControl> PointerOver; // the part the simulated pointer rests on
    QStringList Messages;           // shown during the last command
};

using TCommand = rc::state::Command<TModel, TSut>;

// Scrolls the window's list until the item is on screen, and returns it.
TListBoxItem *ScrollIntoView(TSut &sut, int index)
{
    sut.Form->ListBox1->ScrollToItem(index);
    Settle();
    return sut.Form->ListBox1->ItemByIndex(index);
}

void CheckPart(const TListBoxItem *item, const TModelItem &m, TPart kind, const TModel &model, const QString &where)
{
    TControl *part = PartOf(item, PartStyle(kind));
    RC_ASSERT(part != nullptr);
    const QString name = !m.Wired ? PartStyle(kind)
                         : kind == TPart::Label ? QStringLiteral("Lb_") + QString::number(m.LabelNo)
                         : QStringLiteral("Img_") + QString::number(kind == TPart::Diskette ? m.DisketteNo : m.FolderNo);
    if (part->Name() != name)
        RC_FAIL((where + QStringLiteral(": part named %1, expected %2").arg(part->Name(), name)).toStdString());
    const bool label = kind == TPart::Label;
    RC_ASSERT(bool(qobject_cast<TLabel *>(part)) == label);
    RC_ASSERT(bool(qobject_cast<TImage *>(part)) == !label);
    // The template gives the middle label the help cursor; the wiring gives it to all three.
    RC_ASSERT(part->Cursor() == ((m.Wired || label) ? crHelp : crDefault));
    const QString hint = !m.Wired ? QString()
                         : label  ? QStringLiteral("Please, click me im a label")
                                  : QStringLiteral("Please, click me im a image");
    RC_ASSERT(part->Hint() == hint);
    RC_ASSERT(part->HasOnClick() == m.Wired);

    const bool hovered = model.Hovered && *model.Hovered == THover{m.Serial, kind};
    RC_ASSERT(part->IsMouseOver() == hovered);
    if (AnyRunning(part) != hovered)
        RC_FAIL((where + QStringLiteral(": %1 animating %2, expected %3")
                             .arg(QString::fromLatin1(kPartShow[int(kind)]))
                             .arg(AnyRunning(part))
                             .arg(hovered))
                    .toStdString());
    if (!hovered) {
        // Resting values: the label fully opaque, the diskette upright, the folder upside down
        // once it has been hovered.
        if (label)
            RC_ASSERT(part->Opacity() == 1.0);
        else if (kind == TPart::Diskette)
            RC_ASSERT(part->RotationAngle() == 0.0);
        else
            RC_ASSERT(part->RotationAngle() == (m.FolderTurned ? 180.0 : 0.0));
    }
}

void CheckItem(const TListBoxItem *item, const TModelItem &m, const TModel &model, bool shown)
{
    const QString where = item->Name();
    auto *top = qobject_cast<TLabel *>(PartOf(item, kNamePart));
    RC_ASSERT(top != nullptr);
    RC_ASSERT(top->Text() == item->Name());
    RC_ASSERT(!top->HitTest());
    auto *middle = qobject_cast<TLabel *>(PartOf(item, kLabelPart));
    RC_ASSERT(middle != nullptr);
    RC_ASSERT(middle->Text() == QStringLiteral("Click me!"));
    for (TPart kind : {TPart::Label, TPart::Diskette, TPart::Folder})
        CheckPart(item, m, kind, model, where);
    if (!shown)
        return;
    // Placement inside the item: pictures at the edges of the strip under the top band, the
    // label centred between them.
    const int w = RowOf(item)->width();
    const QRect diskette = PartOf(item, kDiskettePart)->geometry();
    const QRect folder = PartOf(item, kFolderPart)->geometry();
    RC_ASSERT(diskette == ItemGeometry::DisketteRect());
    RC_ASSERT(folder == ItemGeometry::FolderRect(w));
    const QRect label = middle->geometry();
    RC_ASSERT(std::abs(label.center().x() * 2 - w) <= 2);
    RC_ASSERT(label.top() == ItemGeometry::kStripTop);
}

void CheckWindow(const TModel &model, TSut &sut)
{
    TForm2 &form = *sut.Form;
    RC_ASSERT(ItemSerial == model.ItemSerial);
    RC_ASSERT(LabelSerial == model.LabelSerial);
    RC_ASSERT(ImageSerial == model.ImageSerial);
    if (sut.Messages != model.Messages)
        RC_FAIL(("messages [" + sut.Messages.join(QStringLiteral(" | ")) + "], expected ["
                 + model.Messages.join(QStringLiteral(" | ")) + "]")
                    .toStdString());
    RC_ASSERT(QApplication::activeModalWidget() == nullptr);

    TListBox *list = form.ListBox1;
    RC_ASSERT(form.size() == model.Window);
    RC_ASSERT(list->viewport()->height() == model.ViewportHeight());
    RC_ASSERT(list->Count() == int(model.Items.size()));
    RC_ASSERT(list->ItemIndex() == model.Selected);
    RC_ASSERT(form.Label2->Text() == model.Label2);
    RC_ASSERT(form.Label3->Text() == model.Label3);
    RC_ASSERT(list->verticalScrollBar()->value() == model.ScrollTop);

    const std::vector<int> shownIndexes = model.Shown();
    const QVector<TListBoxItem *> shown = list->ItemsOnScreen();
    RC_ASSERT(shown.size() == int(shownIndexes.size()));
    // Nothing shows in the view but the rows of the items on screen (no spare row left there).
    for (const TListBoxRow *row : list->viewport()->findChildren<TListBoxRow *>())
        if (row->isVisible() && row->height() > 0 && QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size()).intersects(list->viewport()->rect()))
            RC_ASSERT(row->Item() && shown.contains(row->Item()));
    for (int i = 0; i < int(model.Items.size()); ++i) {
        const TModelItem &m = model.Items[size_t(i)];
        TListBoxItem *item = list->ItemByIndex(i);
        const QString name = QStringLiteral("MyLBitem") + QString::number(m.Serial);
        if (item->Name() != name)
            RC_FAIL(QStringLiteral("item %1 is %2, expected %3").arg(i).arg(item->Name(), name).toStdString());
        RC_ASSERT(item->Index() == i);
        const bool isShown = std::find(shownIndexes.begin(), shownIndexes.end(), i) != shownIndexes.end();
        RC_ASSERT(IsShown(item) == isShown);
        if (isShown) {
            RC_ASSERT(shown.contains(item));
            // The row as the list placed it (asking for its parts would place it again).
            const QPoint topLeft = item->Row()->mapTo(list->viewport(), QPoint(0, 0));
            RC_ASSERT(topLeft == QPoint(0, i * kItemHeight - model.ScrollTop));
            RC_ASSERT(item->Row()->width() == list->viewport()->width());
        }
        CheckItem(item, m, model, isShown);
    }

    // Removed items stay owned by the list, off screen, with the names they were given.
    const QList<TListBoxItem *> all = list->findChildren<TListBoxItem *>();
    RC_ASSERT(all.size() == int(model.Items.size() + model.Removed.size()));
    for (const TModelItem &m : model.Removed) {
        const QString name = QStringLiteral("MyLBitem") + QString::number(m.Serial);
        auto it = std::find_if(all.begin(), all.end(), [&](TListBoxItem *i) { return i->Name() == name; });
        RC_ASSERT(it != all.end());
        RC_ASSERT((*it)->ListBox() == nullptr);
        RC_ASSERT(!IsShown(*it));
        CheckItem(*it, m, model, false);
    }

    // No other animation runs anywhere in the window.
    RC_ASSERT(RunningAnimations(&form).size() == (model.Hovered ? 1 : 0));
}

// Runs one user action on the window, answering any box it opens, then compares.
template <class Action>
void RunAndCheck(const TCommand &command, const TModel &before, TSut &sut, Action &&action)
{
    ++CommandsRun;
    const TModel after = command.nextState(before);
    {
        TMessageBoxAnswerer answerer;
        action();
        Settle();
        sut.Messages = answerer.Texts();
    }
    CheckWindow(after, sut);
}

// A command on one item of the list, picked when the command is made.
struct TItemCommand : TCommand {
    int Index = 0;
    explicit TItemCommand(const TModel &m)
    {
        RC_PRE(!m.Items.empty());
        Index = *rc::gen::inRange(0, int(m.Items.size()));
    }
    void checkPreconditions(const TModel &m) const override { RC_PRE(Index < int(m.Items.size())); }
};

struct Add : TCommand {
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        for (int pass = 0; pass < 2; ++pass) {
            TModelItem item;
            item.Serial = ++m.ItemSerial;
            item.LabelNo = ++m.LabelSerial;
            item.DisketteNo = ++m.ImageSerial;
            item.FolderNo = ++m.ImageSerial;
            m.Items.push_back(item);
        }
        m.Label2 = CountLine(qsizetype(m.Items.size()));
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] { QTest::mouseClick(sut.Form->Button1, Qt::LeftButton); });
    }
    void show(std::ostream &os) const override { os << "Add"; }
};

// Scrolls the item into view and clicks its top band, over the (mouse-transparent) name label.
struct SelectByClick : TItemCommand {
    using TItemCommand::TItemCommand;
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        m.ScrollToItem(Index);
        m.Select(Index);
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            TListBoxItem *item = ScrollIntoView(sut, Index);
            ClickChildAt(sut.Form.get(), RowOf(item)->mapTo(sut.Form.get(), QPoint(RowOf(item)->width() - 40, 25)));
        });
    }
    void show(std::ostream &os) const override { os << "SelectByClick(" << Index << ")"; }
};

struct SelectByKey : TCommand {
    Qt::Key Key;
    SelectByKey()
    {
        Key = *rc::gen::element(Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                                Qt::Key_PageDown);
    }
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        const int count = int(m.Items.size());
        if (count > 0) {
            const int last = count - 1, current = m.Selected;
            int next = current;
            switch (Key) {
            case Qt::Key_Up: next = current < 0 ? 0 : std::max(0, current - 1); break;
            case Qt::Key_Down: next = current < 0 ? 0 : std::min(last, current + 1); break;
            case Qt::Key_Home: next = 0; break;
            case Qt::Key_End: next = last; break;
            case Qt::Key_PageUp: next = m.Rows().PageUp(current, m.ScrollTop, m.ViewportHeight()); break;
            default: next = m.Rows().PageDown(current, m.ScrollTop, m.ViewportHeight()); break;
            }
            m.ScrollToItem(next);
            m.Select(next);
        }
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            sut.Form->ListBox1->setFocus();
            QTest::keyClick(sut.Form->ListBox1, Key);
        });
    }
    void show(std::ostream &os) const override { os << "SelectByKey(" << QTest::toString(Key) << ")"; }
};

struct Remove : TCommand {
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        if (m.Selected < 0) {
            m.Messages << QStringLiteral("Please, select a item");
            return;
        }
        m.Removed.push_back(m.Items[size_t(m.Selected)]);
        m.Items.erase(m.Items.begin() + m.Selected);
        m.Selected = -1;
        m.Label2 = CountLine(qsizetype(m.Items.size()));
        m.Label3 = QStringLiteral("nothing selected");
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] { QTest::mouseClick(sut.Form->Btn_Remove_Item, Qt::LeftButton); });
    }
    void show(std::ostream &os) const override { os << "Remove"; }
};

// Scrolls the item into view and clicks one of its three parts where it is drawn.
struct ClickPart : TItemCommand {
    TPart Kind;
    explicit ClickPart(const TModel &m)
        : TItemCommand(m)
    {
        Kind = *rc::gen::element(TPart::Label, TPart::Diskette, TPart::Folder);
    }
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        m.ScrollToItem(Index);
        const TModelItem &item = m.Items[size_t(Index)];
        if (item.Wired)
            m.Messages << item.ReportOf(Kind);
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            TControl *part = PartOf(ScrollIntoView(sut, Index), PartStyle(Kind));
            QWidget *hit = ClickChildAt(sut.Form.get(), CentreIn(sut.Form.get(), part));
            RC_ASSERT(hit == part);
        });
    }
    void show(std::ostream &os) const override { os << "ClickPart(" << Index << ", " << kPartShow[int(Kind)] << ")"; }
};

// The keyboard clicks a part of the selected item: Escape puts the list's cursor on the item,
// Right walks the parts left to right, Space or Return clicks the one reached. As a pointer's
// click: the same report, the selection unchanged; an item whose wiring was dropped offers no
// part to the keyboard.
struct ClickPartByKeys : TCommand {
    TPart Kind;
    Qt::Key Activate;
    explicit ClickPartByKeys(const TModel &m)
    {
        RC_PRE(m.Selected >= 0);
        Kind = *rc::gen::element(TPart::Label, TPart::Diskette, TPart::Folder);
        Activate = *rc::gen::element(Qt::Key_Space, Qt::Key_Return);
    }
    void checkPreconditions(const TModel &m) const override { RC_PRE(m.Selected >= 0); }
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        m.ScrollToItem(m.Selected);
        const TModelItem &item = m.Items[size_t(m.Selected)];
        if (item.Wired)
            m.Messages << item.ReportOf(Kind);
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            TListBox *list = sut.Form->ListBox1;
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Escape);
            // On screen the parts run diskette, "Click me!", folder.
            const int steps = Kind == TPart::Diskette ? 1 : Kind == TPart::Label ? 2 : 3;
            for (int i = 0; i < steps; ++i)
                QTest::keyClick(list, Qt::Key_Right);
            QTest::keyClick(list, Activate);
        });
    }
    void show(std::ostream &os) const override
    {
        os << "ClickPartByKeys(" << kPartShow[int(Kind)] << ", " << QTest::toString(Activate) << ")";
    }
};

// The pointer moves onto a part of a shown item (leaving the part it was on).
struct Hover : TCommand {
    int Index;
    TPart Kind;
    explicit Hover(const TModel &m)
    {
        const std::vector<int> shown = m.Shown();
        RC_PRE(!shown.empty());
        Index = *rc::gen::elementOf(shown);
        Kind = *rc::gen::element(TPart::Label, TPart::Diskette, TPart::Folder);
    }
    void checkPreconditions(const TModel &m) const override
    {
        const std::vector<int> shown = m.Shown();
        RC_PRE(std::find(shown.begin(), shown.end(), Index) != shown.end());
    }
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        const THover target{m.Items[size_t(Index)].Serial, Kind};
        if (m.Hovered && !(*m.Hovered == target))
            m.EndHover();
        m.Hovered = target;
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            TControl *part = PartOf(sut.Form->ListBox1->ItemByIndex(Index), PartStyle(Kind));
            if (sut.PointerOver && sut.PointerOver != part)
                SendLeave(sut.PointerOver);
            sut.PointerOver = part;
            SendEnter(part);
        });
    }
    void show(std::ostream &os) const override { os << "Hover(" << Index << ", " << kPartShow[int(Kind)] << ")"; }
};

struct Leave : TCommand {
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        m.EndHover();
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            if (sut.PointerOver)
                SendLeave(sut.PointerOver);
            sut.PointerOver = nullptr;
        });
    }
    void show(std::ostream &os) const override { os << "Leave"; }
};

struct Resize : TCommand {
    QSize Size;
    Resize() { Size = QSize(*rc::gen::inRange(220, 761), *rc::gen::inRange(250, 561)); }
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        m.Window = Size;
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] {
            sut.Form->resize(Size);
            RC_ASSERT(QTest::qWaitFor([&] { return sut.Form->size() == Size; }, 2000));
        });
    }
    void show(std::ostream &os) const override { os << "Resize(" << Size.width() << "x" << Size.height() << ")"; }
};

// Builds an item's presentation again from the template: the new parts are not wired.
struct Rebuild : TItemCommand {
    using TItemCommand::TItemCommand;
    void apply(TModel &m) const override
    {
        m.Messages.clear();
        if (m.Hovered && m.Hovered->Serial == m.Items[size_t(Index)].Serial)
            m.EndHover();
        TModelItem &item = m.Items[size_t(Index)];
        item.Wired = false;
        item.FolderTurned = false;
        m.EndCommand();
    }
    void run(const TModel &m, TSut &sut) const override
    {
        RunAndCheck(*this, m, sut, [&] { sut.Form->ListBox1->ItemByIndex(Index)->NeedStyleLookup(); });
    }
    void show(std::ostream &os) const override { os << "Rebuild(" << Index << ")"; }
};

} // namespace

class TestModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Park the pointer away from every window: hover comes only from the commands.
        QCursor::setPos(0, 0);
        DropOffscreenSizeHintWarnings();
    }

    void windowFollowsModel()
    {
        const bool ok = rc::check("the window follows the model", [] {
            TSut sut;
            sut.Form = std::make_unique<TForm2>();
            RC_ASSERT(ShowAndActivate(sut.Form.get()));
            Settle();
            TModel model;
            model.ItemSerial = ItemSerial;
            model.LabelSerial = LabelSerial;
            model.ImageSerial = ImageSerial;
            model.Label2 = CountLine(0);
            model.Label3 = QStringLiteral("nothing selected");
            model.Window = sut.Form->size();
            model.ListChrome = sut.Form->ListBox1->height() - sut.Form->ListBox1->viewport()->height();
            CheckWindow(model, sut);
            rc::state::check(model, sut,
                             rc::state::gen::execOneOfWithArgs<Add, SelectByClick, SelectByKey, Remove, ClickPart, ClickPartByKeys, Hover,
                                                               Leave, Resize, Rebuild>());
        });
        // Plain stdout: QtTest drops messages once its warning limit is reached.
        std::printf("commands run: %lld\n", CommandsRun);
        std::fflush(stdout);
        QVERIFY(ok);
    }

    void cleanup()
    {
        VerifyNothingLeftOpen();
    }
};

QTEST_MAIN(TestModel)
#include "tst_model.moc"
