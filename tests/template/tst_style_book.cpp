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

#include <cmath>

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
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("transparentCorners");
    QTest::newRow("diskette") << "ImgDiskette" << "save_diskette_floppy_disk.png" << 1.0 << true;
    QTest::newRow("diskette HiDPI") << "ImgDiskette" << "save_diskette_floppy_disk@2x.png" << 2.0 << true;
    QTest::newRow("folder") << "ImgFolder" << "folder.png" << 1.0 << false;
    QTest::newRow("folder HiDPI") << "ImgFolder" << "folder@2x.png" << 2.0 << false;
}

void TestStyleBook::pictures()
{
    QFETCH(QString, part);
    QFETCH(QString, picture);
    QFETCH(double, scale);
    QFETCH(bool, transparentCorners);
    const int side = int(32 * scale);

    // The compiled-in copy is the one the program shows.
    const QByteArray bytes = ReadFileBytes(QStringLiteral(":/templates/") + picture);
    QCOMPARE(bytes, ReadFileBytes(TemplateSourcePath(picture)));
    const TPngFacts png = ReadPngFacts(bytes);
    QVERIFY(png.Valid);
    QCOMPARE(png.Width, uint(side));
    QCOMPARE(png.Height, uint(side));
    QCOMPARE(png.BitDepth, 8);
    QCOMPARE(png.ColourType, 6); // RGBA
    QVERIFY2(png.ChunksBeforeData.contains(QStringLiteral("sRGB")), qPrintable(png.ChunksBeforeData.join(',')));
    QVERIFY2(png.ChunksBeforeData.contains(QStringLiteral("gAMA")), qPrintable(png.ChunksBeforeData.join(',')));

    // The template's image holds the picture at scale 1 and its sharp copy at scale 2, and
    // a screen of that scale gets this one.
    const TStyleResource resource = LoadFirstResource(kRealStyleBook, QStringLiteral(":/templates"));
    const TStyleNodeDesc *node = FindNode(*resource, part);
    QVERIFY(node);
    TImage image;
    node->ApplyTo(&image);
    const TBitmapMultiResolution &bitmap = image.MultiResBitmap();
    QCOMPARE(bitmap.Items.size(), 2);
    const TBitmapItem *item = bitmap.ItemForScale(scale);
    QVERIFY(item);
    QCOMPARE(item->Scale, scale);
    QCOMPARE(item->Name, picture);
    QCOMPARE(item->Image.size(), QSize(side, side));
    QCOMPARE(image.WrapMode(), TImageWrapMode::Fit);
    const QImage pixels = item->Image.convertToFormat(QImage::Format_RGBA8888);
    if (transparentCorners)
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            QCOMPARE(pixels.pixelColor(corner).alpha(), 0);

    // The same drawing at both scales: the sharp copy, averaged down, is the scale-1 picture
    // but for the edges that each draws on its own pixels.
    const QImage base = bitmap.ItemForScale(1.0)->Image.convertToFormat(QImage::Format_RGBA8888);
    double difference = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < int(scale); ++dy)
                    for (int dx = 0; dx < int(scale); ++dx)
                        sum += pixels.constScanLine(int(scale) * y + dy)[4 * (int(scale) * x + dx) + channel];
                difference += std::abs(sum / (scale * scale) - base.constScanLine(y)[4 * x + channel]);
            }
    QVERIFY2(difference / (32 * 32 * 4) < 4.0, qPrintable(QString::number(difference / (32 * 32 * 4))));
}

QTEST_MAIN(TestStyleBook)
#include "tst_style_book.moc"
