// Reading style books: bad data is reported by file and element path and skips only its own
// resource; the real template and its two pictures are what the item look relies on.
#include "StyleFiles.h"
#include "Windows.h"

#include "TImage.h"
#include "TStyleBook.h"
#include "TStylePool.h"
#include "TStyleReader.h"
#include "TListBox.h"
#include "TListBoxItem.h"

#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {
struct TPngFacts {
    quint32 Width = 0;
    quint32 Height = 0;
    int BitDepth = 0;
    int ColourType = -1;
    QStringList ChunksBeforeData; // chunk types between IHDR and the first IDAT
    bool Valid = false;
};

TPngFacts ReadPngFacts(const QByteArray &bytes)
{
    TPngFacts facts;
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return facts;
    qsizetype at = signature.size();
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        const char *data = bytes.constData() + at + 8;
        if (at + 12 + qsizetype(length) > bytes.size())
            return facts;
        if (type == "IHDR" && length == 13) {
            facts.Width = qFromBigEndian<quint32>(data);
            facts.Height = qFromBigEndian<quint32>(data + 4);
            facts.BitDepth = quint8(data[8]);
            facts.ColourType = quint8(data[9]);
        } else if (type == "IDAT") {
            facts.Valid = facts.Width > 0;
            return facts;
        } else {
            facts.ChunksBeforeData << QString::fromLatin1(type);
        }
        at += 12 + length;
    }
    return facts;
}
} // namespace

class TestStyleBook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void badData_data();
    void badData();
    void realTemplateLoadsCleanly();
    void bookReadOnFirstUseRanksAsAskedFor();
    void pictures_data();
    void pictures();
};

void TestStyleBook::cleanup()
{
    VerifyNothingLeftOpen();
}

void TestStyleBook::badData_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("path");     // element path in the message; empty for the whole file
    QTest::addColumn<QString>("mentions"); // what the message must name
    QTest::addColumn<QStringList>("survivors");
    QTest::addColumn<QString>("skipped");  // a template name an item may ask for in vain

    const QStringList both{QStringLiteral("Good"), QStringLiteral("Later")};
    QTest::newRow("invalid JSON") << "invalid_json.json" << QString() << "JSON" << QStringList() << "Good";
    QTest::newRow("unknown class") << "unknown_class.json" << "Bad/Oops" << "TFancyWidget" << both << "Bad";
    QTest::newRow("unknown property") << "unknown_property.json" << "Bad/Lbl" << "Colour" << both << "Bad";
    QTest::newRow("read-only property") << "read_only_property.json" << "Bad/Lbl" << "IsMouseOver" << both << "Bad";
    QTest::newRow("wrong value type") << "wrong_value_type.json" << "Bad/[0]/Lbl" << "Size" << both << "Bad";
    QTest::newRow("unknown alignment") << "unknown_alignment.json" << "Bad/Lbl" << "Middle" << both << "Bad";
    QTest::newRow("unknown trigger") << "unknown_trigger.json" << "Bad/Img/Spin" << "IsHovered=true" << both << "Bad";
    QTest::newRow("resource without a name") << "resource_without_name.json" << "[1]" << "StyleName" << both << QString();
    QTest::newRow("duplicate resource name") << "duplicate_name.json" << "Good" << "duplicate" << both << QString();
    QTest::newRow("picture outside its folder") << "picture_outside_folder.json" << "Bad/Img" << "folder.png" << both << "Bad";
}

void TestStyleBook::badData()
{
    QFETCH(QString, fixture);
    QFETCH(QString, path);
    QFETCH(QString, mentions);
    QFETCH(QStringList, survivors);
    QFETCH(QString, skipped);

    // Read from memory under a given name...
    const TStyleLoadResult result = LoadStyleBookData(ReadFileBytes(FixturePath(fixture)), fixture, QStringLiteral(TEMPLATE_FIXTURES_DIR));
    QCOMPARE(result.Errors.size(), 1);
    const QString error = result.Errors.first();
    const QString prefix = path.isEmpty() ? fixture + QStringLiteral(": ") : fixture + QStringLiteral(": ") + path + QStringLiteral(": ");
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    const QStringList loaded = result.Entries.isEmpty() ? QStringList() : result.Entries.first().ResourceOrder;
    QCOMPARE(loaded, survivors);
    // The first of two equal names is the one kept.
    if (survivors.contains(QStringLiteral("Good")))
        QCOMPARE(result.Entries.first().Resources.value(QStringLiteral("Good"))->Class->Name, QStringLiteral("TLayout"));

    // ... and from the file by a style book, which says so and still registers the rest.
    TStyleBook book;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(FixturePath(fixture) + QStringLiteral(": ") + path)));
    QVERIFY(!book.LoadFromFile(FixturePath(fixture)));
    QCOMPARE(book.Errors().size(), 1);

    TListBox list;
    list.show();
    auto *good = new TListBoxItem(&list);
    good->SetParent(&list);
    good->SetStyleLookup(QStringLiteral("Good"));
    QCOMPARE(good->Presentation() != nullptr, survivors.contains(QStringLiteral("Good")));
    if (!skipped.isEmpty()) {
        auto *item = new TListBoxItem(&list);
        item->SetParent(&list);
        item->SetText(QStringLiteral("plain"));
        item->SetStyleLookup(skipped);
        QVERIFY(!item->Presentation());
        QVERIFY(item->findChildren<TControl *>().isEmpty());
        item->grab(); // a plain row paints without a template
    }
}

void TestStyleBook::realTemplateLoadsCleanly()
{
    TStyleBook book;
    QVERIFY2(book.LoadFromFile(kRealStyleBook), qPrintable(book.Errors().join(QLatin1Char('\n'))));
    QCOMPARE(book.Entries().size(), 1);
    QCOMPARE(book.Entries().first().Platform, QStringLiteral("Windows 10 Desktop"));
    QCOMPARE(book.Entries().first().ResourceOrder, QStringList{kTemplateName});
    // The only entry is used whatever platform is running.
    const QString platform = TStylePool::PlatformName();
    TStylePool::SetPlatformName(QStringLiteral("Some Other Desktop"));
    const bool found = bool(book.FindResource(kTemplateName));
    TStylePool::SetPlatformName(platform);
    QVERIFY(found);
}

void TestStyleBook::pictures_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("transparentCorners");
    QTest::newRow("diskette") << "ImgDiskette" << "save_diskette_floppy_disk.png" << true;
    QTest::newRow("folder") << "ImgFolder" << "folder.png" << false;
}

void TestStyleBook::pictures()
{
    QFETCH(QString, part);
    QFETCH(QString, picture);
    QFETCH(bool, transparentCorners);

    // The compiled-in copy is the one the program shows.
    const QByteArray bytes = ReadFileBytes(QStringLiteral(":/templates/") + picture);
    QCOMPARE(bytes, ReadFileBytes(TemplateSourcePath(picture)));
    const TPngFacts png = ReadPngFacts(bytes);
    QVERIFY(png.Valid);
    QCOMPARE(png.Width, 32u);
    QCOMPARE(png.Height, 32u);
    QCOMPARE(png.BitDepth, 8);
    QCOMPARE(png.ColourType, 6); // RGBA
    QVERIFY2(png.ChunksBeforeData.contains(QStringLiteral("sRGB")), qPrintable(png.ChunksBeforeData.join(',')));
    QVERIFY2(png.ChunksBeforeData.contains(QStringLiteral("gAMA")), qPrintable(png.ChunksBeforeData.join(',')));

    // The template's image holds exactly that picture, once, at scale 1.
    const TStyleResource resource = LoadFirstResource(kRealStyleBook, QStringLiteral(":/templates"));
    const TStyleNodeDesc *node = FindNode(*resource, part);
    QVERIFY(node);
    TImage image;
    node->ApplyTo(&image);
    const TBitmapMultiResolution &bitmap = image.MultiResBitmap();
    QCOMPARE(bitmap.Items.size(), 1);
    QCOMPARE(bitmap.Items.first().Scale, 1.0);
    QCOMPARE(bitmap.Items.first().Name, picture);
    QCOMPARE(bitmap.Items.first().Image.size(), QSize(32, 32));
    QCOMPARE(image.WrapMode(), TImageWrapMode::Fit);
    if (transparentCorners) {
        const QImage &pixels = bitmap.Items.first().Image;
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(pixels.pixelColor(corner).alpha(), 0);
    }
}

void TestStyleBook::bookReadOnFirstUseRanksAsAskedFor()
{
    const QString name = QStringLiteral("MyLB_CustomStyle");
    TStyleBook lazy;
    lazy.LoadFromFileOnFirstUse(kRealStyleBook);
    // A template registered after the request wins, though the book is only read at the lookup.
    const TStyleLoadResult other = LoadStyleBookData(ReadFileBytes(kRealStyleBook), QStringLiteral("other"), QStringLiteral(":/templates"));
    QCOMPARE(other.Errors, QStringList());
    const TStyleResource newerResource = other.Entries.first().Resources.value(name);
    TStyleBook newer;
    TStylePool::RegisterResource(name, newerResource, &newer);
    QCOMPARE(TStylePool::FindResource(name, nullptr), newerResource);
    QCOMPARE(lazy.Entries().size(), 1);
    QCOMPARE(lazy.Errors(), QStringList());
    // Once the newer one leaves, the book's own template is found.
    TStylePool::UnregisterResources(&newer);
    QVERIFY(lazy.FindResource(name));
    QCOMPARE(TStylePool::FindResource(name, nullptr), lazy.FindResource(name));
}

QTEST_MAIN(TestStyleBook)
#include "tst_style_book.moc"
