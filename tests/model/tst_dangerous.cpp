// Orders of events that break careless code (an item removed under a hovered, animating part
// is in tst_animation): the window deleted while its message box is open; a click queued for a part whose item is
// removed by an earlier event of the same batch; thousands of clicks queued at once.

#include "Form2Driver.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TFloatAnimation.h"
#include "TListBox.h"
#include "TListBoxItem.h"

#include "TImage.h"
#include "TLabel.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

void PostClick(QObject *receiver, const QPointF &pos)
{
    QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonRelease, pos, pos, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
}

QString Name(const char *prefix, qint64 n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

} // namespace

class TestDangerous : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCursor::setPos(0, 0); }

    void cleanup()
    {
        Settle();
        VerifyNothingLeftOpen();
    }

    // The box belongs to the window: deleting the window from inside the box's loop takes the
    // box with it, ends the handler's ShowMessage, and nothing touches freed memory afterwards.
    void deletingWindowWhileMessageBoxIsOpen_data()
    {
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("remove with nothing selected") << 0 << QStringLiteral("Please, select a item");
        QTest::newRow("click on a wired part") << 1 << QStringLiteral("Hello World... TLabel -> Lb_");
    }

    void deletingWindowWhileMessageBoxIsOpen()
    {
        QFETCH(int, trigger);
        QFETCH(QString, prefix);
        auto *form = new TForm2;
        QPointer<TForm2> guard(form);
        QVERIFY(ShowAndActivate(form));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        Settle();

        QObject context;
        QPointer<QWidget> box;
        QString text;
        bool boxOwnedByWindow = false;
        QTimer::singleShot(0, &context, [&] {
            box = QApplication::activeModalWidget();
            if (auto *message = qobject_cast<QMessageBox *>(box.data()))
                text = message->text();
            boxOwnedByWindow = box && box->parentWidget() == form;
            delete form;
        });
        if (trigger == 0)
            QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
        else
            ClickChildAt(form, CentreIn(form, PartOf(form->ListBox1->ItemByIndex(0), kLabelPart)));
        Settle();

        QVERIFY(text.startsWith(prefix));
        QVERIFY(boxOwnedByWindow);
        QVERIFY(guard.isNull());
        QVERIFY(box.isNull());
    }

    // A click queued behind the removal of the selected item. Delivered to the part itself it
    // must not report a part that is no longer on screen; delivered through the window, as the
    // window system would, it lands on whatever is at that point now: the next item's label.
    void clickOnPartOfItemRemovedInTheSameBatch_data()
    {
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("posted to the part") << false;
        QTest::newRow("posted to the window") << true;
    }

    void clickOnPartOfItemRemovedInTheSameBatch()
    {
        QFETCH(bool, throughWindow);
        TForm2 form;
        QVERIFY(ShowAndActivate(&form));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        Settle();
        const qint64 firstLabel = LabelSerial - 1;
        form.ListBox1->SetItemIndex(0);
        TControl *part = PartOf(form.ListBox1->ItemByIndex(0), kLabelPart);
        QVERIFY(part->Name() == Name("Lb_", firstLabel));

        TMessageBoxAnswerer answerer;
        if (throughWindow) {
            // Queued clicks that go through the window's own hit-testing when they run. (Qt 6.4
            // mixes up the positions of several QMouseEvents posted to one QWindow.)
            QWindow *window = form.windowHandle();
            for (const QPoint pos : {CentreIn(&form, form.Btn_Remove_Item), CentreIn(&form, part)})
                QMetaObject::invokeMethod(
                    &form, [window, pos] { QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pos); },
                    Qt::QueuedConnection);
        } else {
            PostClick(form.Btn_Remove_Item, form.Btn_Remove_Item->rect().center());
            PostClick(part, part->rect().center());
        }
        Settle();

        QCOMPARE(form.ListBox1->Count(), 1);
        QCOMPARE(form.Label3->Text(), QStringLiteral("nothing selected"));
        const QStringList expected = throughWindow ? QStringList{QStringLiteral("Hello World... TLabel -> ") + Name("Lb_", firstLabel + 1)}
                                                   : QStringList{};
        QCOMPARE(answerer.Texts(), expected);
        QCOMPARE(form.ListBox1->ItemIndex(), -1);
    }

    // A click queued behind a call that hides the part (a handler's SetVisible(false)): the
    // part is still its item's and still routed, so only its being hidden keeps it from clicking.
    void clickOnPartHiddenInTheSameBatch()
    {
        TForm2 form;
        QVERIFY(ShowAndActivate(&form));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        Settle();
        TControl *part = PartOf(form.ListBox1->ItemByIndex(0), kLabelPart);
        QVERIFY(part->HasOnClick());

        TMessageBoxAnswerer answerer;
        QMetaObject::invokeMethod(&form, [part] { part->SetVisible(false); }, Qt::QueuedConnection);
        PostClick(part, part->rect().center());
        Settle();

        QCOMPARE(answerer.Texts(), QStringList{});
        QVERIFY(!PartOf(form.ListBox1->ItemByIndex(0), kLabelPart)->Visible());
    }

    void thousandsOfQueuedClicks()
    {
        TForm2 form;
        QVERIFY(ShowAndActivate(&form));
        const qint64 items = ItemSerial, labels = LabelSerial, images = ImageSerial;
        constexpr int kClicks = 2000;
        for (int i = 0; i < kClicks; ++i)
            PostClick(form.Button1, form.Button1->rect().center());
        Settle();

        QCOMPARE(form.ListBox1->Count(), 2 * kClicks);
        QCOMPARE(form.Label2->Text(), CountLine(4000));
        QCOMPARE(form.Label3->Text(), QStringLiteral("nothing selected"));
        QCOMPARE(ItemSerial, items + 2 * kClicks);
        QCOMPARE(LabelSerial, labels + 2 * kClicks);
        QCOMPARE(ImageSerial, images + 4 * kClicks);
        for (int i = 0; i < 2 * kClicks; ++i) {
            const TListBoxItem *item = form.ListBox1->ItemByIndex(i);
            QCOMPARE(item->Name(), Name("MyLBitem", items + 1 + i));
            QCOMPARE(PartOf(item, kLabelPart)->Name(), Name("Lb_", labels + 1 + i));
            QCOMPARE(PartOf(item, kDiskettePart)->Name(), Name("Img_", images + 1 + 2 * i));
            QCOMPARE(PartOf(item, kFolderPart)->Name(), Name("Img_", images + 2 + 2 * i));
        }
        // The last item is reachable and wired like the first.
        form.ListBox1->ScrollToItem(2 * kClicks - 1);
        Settle();
        TMessageBoxAnswerer answerer;
        TListBoxItem *last = form.ListBox1->ItemByIndex(2 * kClicks - 1);
        ClickChildAt(&form, CentreIn(&form, PartOf(last, kFolderPart)));
        Settle();
        QCOMPARE(answerer.Texts(), QStringList{QStringLiteral("Hello World... TImage -> ") + Name("Img_", images + 4 * kClicks)});
    }
};

QTEST_MAIN(TestDangerous)
#include "tst_dangerous.moc"
