// The program's own run (TApplication::Run) ended while a message box is open, the ways the
// platform ends a session: Windows ends it with quit(), an X11 session manager with a Quit
// event; the window closed from code takes the same road. Each time the box is closed, the
// handler that opened it returns, Run returns 0 and releases the window, and nothing is used
// after it is freed (the sanitizer build checks that). A window manager's close of the window
// while the box is open is checked on the real program (tests/e2e/outside.py).

#include "Form2Driver.h"
#include "Parts.h"

#include "TApplication.h"
#include "TListBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

class TestSessionEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endingWhileMessageBoxIsOpen_data();
    void endingWhileMessageBoxIsOpen();
};

void TestSessionEnd::endingWhileMessageBoxIsOpen_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("fromPart"); // the box comes from a click on a part, else from removal
    for (const char *ending : {"quit", "Quit event", "close the window"})
        for (bool fromPart : {false, true})
            QTest::addRow("%s, box from %s", ending, fromPart ? "a part" : "removal")
                << QString::fromLatin1(ending) << fromPart;
}

void TestSessionEnd::endingWhileMessageBoxIsOpen()
{
    QFETCH(QString, ending);
    QFETCH(bool, fromPart);

    Application->CreateForm(Form2);
    QObject context;
    QPointer<QWidget> box;
    QString text;
    bool handlerReturned = false;
    // Once the window is up: open the box from a handler, as a user's click would.
    QTimer::singleShot(0, &context, [&] {
        QVERIFY(Form2 && QTest::qWaitForWindowExposed(Form2));
        QTest::mouseClick(Form2->Button1, Qt::LeftButton);
        if (fromPart)
            ClickChildAt(Form2, CentreIn(Form2, PartOf(Form2->ListBox1->ItemByIndex(0), kLabelPart)));
        else
            QTest::mouseClick(Form2->Btn_Remove_Item, Qt::LeftButton);
        handlerReturned = true;
    });
    // Should the session not end, the loop is ended from here and the test fails rather than
    // hangs: Run() returns as after a real end, so what tells them apart is whether this
    // fired. The box opens at once, and the loop ends at once once the session end is asked.
    QString lost;
    auto endLoopAsLost = [&](const char *what) {
        lost = QString::fromLatin1(what);
        QCoreApplication::exit(3);
    };
    // While the box runs its own loop: end the session.
    std::function<void()> end = [&] {
        box = QApplication::activeModalWidget();
        if (!box) {
            QTimer::singleShot(10, &context, end);
            return;
        }
        if (auto *message = qobject_cast<QMessageBox *>(box.data()))
            text = message->text();
        if (ending == QLatin1String("quit")) {
            QGuiApplication::quit();
        } else if (ending == QLatin1String("Quit event")) {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        } else {
            Form2->close();
        }
        QTimer::singleShot(2000, &context, [&] { endLoopAsLost("the session end was lost"); });
    };
    QTimer::singleShot(0, &context, end);
    QTimer::singleShot(10000, &context, [&] { endLoopAsLost("the message box never opened"); });

    QCOMPARE(Application->Run(), 0);
    QVERIFY2(lost.isEmpty(), qPrintable(lost));
    QVERIFY(handlerReturned);
    QVERIFY(text.startsWith(fromPart ? QStringLiteral("Hello World... TLabel -> Lb_") : QStringLiteral("Please, select a item")));
    QVERIFY(box.isNull());
    QVERIFY(!Form2);
    QVERIFY(!QApplication::activeModalWidget());
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argv[0]);
    Application->Initialize();
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session_end.moc"
