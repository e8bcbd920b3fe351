// Reading style books: bad data is reported by file and element path and skips only its own
// resource; the real template and its two pictures are what the item look relies on.
#include "Parts.h"
#include "StyleFiles.h"
#include "Windows.h"

#include "TImage.h"
#include "TLabel.h"
#include "TStyleBook.h"
#include "TStylePool.h"
#include "TStyleReader.h"
#include "TListBox.h"
#include "TListBoxItem.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {
// Valid stays false until image data is reached after a header with a width, so the fields of a
// cut-off file are not mistaken for a result. ColourType starts at -1 because 0 is a real PNG
// colour type, greyscale.
struct TPngFacts {
    quint32 Width = 0;
    quint32 Height = 0;
    int BitDepth = 0;
    int ColourType = -1;
    QStringList ChunksBeforeData; // chunk types between IHDR and the first IDAT
    bool Valid = false;
};

// Walks the chunks after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data
// and a 4-byte checksum, so the step is 12 + length: IHDR at 8 with 13 bytes of data puts the next
// chunk at 33. The walk stops at the first IDAT; checksums are not compared.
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
        // Checked before the data is read. The length comes from the file and can be as large as
        // 4294967295; widening it to qsizetype keeps the sum from wrapping at 32 bits on a 64-bit
        // build.
        if (at + 12 + qsizetype(length) > bytes.size())
            return facts;
        // Requiring 13 bytes puts the offsets read below, up to 9, inside the chunk. A header of
        // another length is listed like an ordinary chunk, which leaves Width at 0 and Valid
        // false.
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
    void limitsHoldAtTheirEdges_data();
    void limitsHoldAtTheirEdges();
    void realTemplateLoadsCleanly();
    void hiddenRootHidesTheWholeTree();
    void picturesUsedByManyNodesAreDecodedOnce();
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

    // The resources expected to remain when a fault costs just its own resource. They are compared
    // in order, so losing or reordering one fails the row.
    const QStringList both{QStringLiteral("Good"), QStringLiteral("Later")};
    // The whole file is unreadable here, so the path is empty, nothing survives and even Good
    // cannot be found.
    QTest::newRow("invalid JSON") << "invalid_json.json" << QString() << "JSON" << QStringList() << "Good";
    QTest::newRow("unknown class") << "unknown_class.json" << "Bad/Oops" << "TFancyWidget" << both << "Bad";
    QTest::newRow("unknown property") << "unknown_property.json" << "Bad/Lbl" << "Colour" << both << "Bad";
    QTest::newRow("read-only property") << "read_only_property.json" << "Bad/Lbl" << "IsMouseOver" << both << "Bad";
    // A node without a name appears in the path as its index among its siblings, counted from 0:
    // [0] here is the first child of Bad.
    QTest::newRow("wrong value type") << "wrong_value_type.json" << "Bad/[0]/Lbl" << "Size" << both << "Bad";
    QTest::newRow("unknown alignment") << "unknown_alignment.json" << "Bad/Lbl" << "Middle" << both << "Bad";
    QTest::newRow("unknown trigger") << "unknown_trigger.json" << "Bad/Img/Spin" << "IsHovered=true" << both << "Bad";
    // There is no name to ask for, so the last cell is empty, and the path uses the index: [1] is
    // the second resource.
    QTest::newRow("resource without a name") << "resource_without_name.json" << "[1]" << "StyleName" << both << QString();
    QTest::newRow("duplicate resource name") << "duplicate_name.json" << "Good" << "duplicate" << both << QString();
    QTest::newRow("picture outside its folder") << "picture_outside_folder.json" << "Bad/Img"
                                                << "property \"MultiResBitmap\": bad picture name \"../../../templates/folder.png\"" << both << "Bad";
    QTest::newRow("picture that does not exist") << "missing_picture.json" << "Bad/Img"
                                                 << "property \"MultiResBitmap\": cannot read picture \"no_such_picture.png\"" << both << "Bad";
    // Numbers a control cannot hold, or that no animation should take.
    QTest::newRow("position out of range") << "position_out_of_range.json" << "Bad/Lbl" << "Position" << both << "Bad";
    QTest::newRow("size out of range") << "size_out_of_range.json" << "Bad/Lbl" << "Size" << both << "Bad";
    QTest::newRow("margin out of range") << "margin_out_of_range.json" << "Bad/Lbl" << "Margins" << both << "Bad";
    QTest::newRow("number out of range") << "number_out_of_range.json" << "Bad/Img" << "RotationAngle" << both << "Bad";
    QTest::newRow("whole number out of range") << "whole_number_out_of_range.json" << "Bad/Lbl" << "TabOrder" << both << "Bad";
    QTest::newRow("negative duration") << "negative_duration.json" << "Bad/Img/Spin" << "Duration" << both << "Bad";
    QTest::newRow("absurd delay") << "absurd_delay.json" << "Bad/Img/Spin" << "Delay" << both << "Bad";
    QTest::newRow("picture scale out of range") << "picture_scale_out_of_range.json" << "Bad/Img" << "Scale" << both << "Bad";
    // A NUL would end a name where it is looked up: "HitTest\0junk" would act as HitTest.
    QTest::newRow("NUL in a key") << "nul_in_key.json" << "Bad/Lbl" << "NUL" << both << "Bad";
    QTest::newRow("NUL in an enum value") << "nul_in_enum_value.json" << "Bad/Lbl" << "NUL" << both << "Bad";
    QTest::newRow("NUL in a trigger") << "nul_in_trigger.json" << "Bad/Img/Spin" << "NUL" << both << "Bad";
    QTest::newRow("NUL in a picture name") << "nul_in_picture_name.json" << "Bad/Img" << "NUL" << both << "Bad";
    QTest::newRow("control under an animation") << "control_under_animation.json" << "Bad/Img/Spin/Lbl"
                                                << "TLabel cannot be nested under an animation" << both << "Bad";
    // The limits of templates/README.md.
    QString deepest = QStringLiteral("Bad");
    // Bad is level 1 and the loop adds 32 steps for levels 2 to 33, so the path points to the
    // first node beyond the 32 levels allowed.
    for (int level = 2; level <= 33; ++level)
        deepest += QStringLiteral("/[0]");
    QTest::newRow("too deep") << "too_deep.json" << deepest << "deeper than 32" << both << "Bad";
    // The root counts as a node: with children [0] to [998] it makes 1000, so [999] is the first
    // one too many.
    QTest::newRow("too many nodes") << "too_many_nodes.json" << "Bad/[999]" << "more than 1000 nodes" << both << "Bad";
    QTest::newRow("text too long") << "text_too_long.json" << "Bad/Lbl" << "longer than 1024" << both << "Bad";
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
    // A message is the file, the element path and the text, joined by ": ", so it starts like
    // "unknown_class.json: Bad/Oops: ". Without a path the middle part is left out.
    const QString prefix = path.isEmpty() ? fixture + QStringLiteral(": ") : fixture + QStringLiteral(": ") + path + QStringLiteral(": ");
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    QVERIFY2(error.contains(mentions), qPrintable(error));
    // A file that is not valid JSON may yield no entry, and first() must not be called on an empty
    // list.
    const QStringList loaded = result.Entries.isEmpty() ? QStringList() : result.Entries.first().ResourceOrder;
    QCOMPARE(loaded, survivors);
    // The first of two equal names is the one kept.
    if (survivors.contains(QStringLiteral("Good")))
        QCOMPARE(result.Entries.first().Resources.value(QStringLiteral("Good"))->Class->Name, QStringLiteral("TLayout"));

    // ... and from the file by a style book, which says so and still registers the rest.
    TStyleBook book;
    // Has to be set before the load that prints the warning; Qt Test fails the row if the message
    // does not come. The text is escaped because the brackets in Bad/[0]/Lbl would otherwise form
    // a character class and the dot in the file name would match any character.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(FixturePath(fixture) + QStringLiteral(": ") + path)));
    // False does not mean that nothing was loaded: the look-up of Good below still succeeds
    // wherever it survived.
    QVERIFY(!book.LoadFromFile(FixturePath(fixture)));
    QCOMPARE(book.Errors().size(), 1);

    TListBox list;
    list.show();
    auto *good = new TListBoxItem(&list);
    good->SetParent(&list);
    good->SetStyleLookup(QStringLiteral("Good"));
    // Compares two bools, so the row with invalid JSON also checks that Good is not found.
    QCOMPARE(good->Presentation() != nullptr, survivors.contains(QStringLiteral("Good")));
    if (!skipped.isEmpty()) {
        auto *item = new TListBoxItem(&list);
        item->SetParent(&list);
        item->SetText(QStringLiteral("plain"));
        item->SetStyleLookup(skipped);
        QVERIFY(!item->Presentation());
        QVERIFY(RowOf(item)->findChildren<TControl *>().isEmpty());
        RowOf(item)->grab(); // a plain row paints without a template
    }
}

void TestStyleBook::limitsHoldAtTheirEdges_data()
{
    // A node under the resource "Edge": taken at each limit of templates/README.md, refused
    // just past it, naming the property.
    QTest::addColumn<QByteArray>("node");
    QTest::addColumn<QString>("refusal"); // what the message names; empty: taken
    // These helpers build the JSON of one node around the part under test, so a row shows little
    // more than the value at its limit. The accepted rows also prove that the wrapping itself is
    // not what gets refused.
    auto label = [](const char *property) {
        return QByteArray(R"({"Class": "TLabel", "StyleName": "Lbl", )") + property + "}";
    };
    auto animation = [](const char *property) {
        return QByteArray(R"({"Class": "TImage", "StyleName": "Img", "Children": [{"Class": "TFloatAnimation",
            "StyleName": "Spin", "PropertyName": "RotationAngle", "Trigger": "IsMouseOver=true", )") + property + "}]}";
    };
    auto picture = [](const char *scale, const char *name) {
        return QByteArray(R"({"Class": "TImage", "StyleName": "Img", "MultiResBitmap": [{"Scale": )") + scale
               + R"(, "Picture": ")" + name + R"("}]})";
    };
    // Built from the inside out: it starts with the innermost layout and wraps it levels - 1
    // times. nested(3) is a layout in a layout in a layout.
    auto nested = [](int levels) { // levels of TLayout under the root
        QByteArray node = R"({"Class": "TLayout"})";
        for (int i = 1; i < levels; ++i)
            node = R"({"Class": "TLayout", "Children": [)" + node + "]}";
        return node;
    };
    // Starting at 1 makes count - 1 children, and the layout around them completes the count. A
    // comma goes before each child but the first: siblings(3) is a layout with two children.
    auto siblings = [](int count) { // count nodes: one layout holding count - 1
        QByteArray children;
        for (int i = 1; i < count; ++i)
            children += QByteArray(i > 1 ? ", " : "") + R"({"Class": "TLayout"})";
        return R"({"Class": "TLayout", "Children": [)" + children + "]}";
    };
    const QString taken;
    QTest::newRow("position at the limits") << label(R"("Position": [10000, -10000])") << taken;
    // Half a unit past the limit, so the check has to see the number before any rounding: 10000.5
    // cut to 10000 would be let through. Several limits below are tested with the same step.
    QTest::newRow("position past the limit") << label(R"("Position": [10000.5, 0])") << "Position";
    QTest::newRow("position past the negative limit") << label(R"("Position": [0, -10000.5])") << "Position";
    // Unlike a position, a size starts at 0: this row takes the largest width together with the
    // smallest height.
    QTest::newRow("size at the limits") << label(R"("Size": [10000, 0])") << taken;
    QTest::newRow("size past the limit") << label(R"("Size": [10, 10000.5])") << "Size";
    QTest::newRow("negative size") << label(R"("Size": [-0.5, 10])") << "Size";
    QTest::newRow("margins at the limits") << label(R"("Margins": {"Left": -10000, "Bottom": 10000})") << taken;
    QTest::newRow("margin past the limit") << label(R"("Margins": {"Top": 10000.5})") << "Margins";
    QTest::newRow("whole number at the limit") << label(R"("TabOrder": 1000000)") << taken;
    QTest::newRow("whole number past the limit") << label(R"("TabOrder": 1000001)") << "TabOrder";
    // The temporary array lives until the end of the full statement, so constData() stays valid
    // while label() copies from it.
    QTest::newRow("text at the limit") << label(QByteArray("\"Text\": \"" + QByteArray(1024, 'x') + "\"").constData()) << taken;
    QTest::newRow("text past the limit") << label(QByteArray("\"Text\": \"" + QByteArray(1025, 'x') + "\"").constData()) << "Text";
    QTest::newRow("number at the limits") << animation(R"("StartValue": -1000000, "StopValue": 1000000)") << taken;
    QTest::newRow("number past the limit") << animation(R"("StopValue": 1000000.5)") << "StopValue";
    QTest::newRow("duration and delay at the limit") << animation(R"("Duration": 3600, "Delay": 3600)") << taken;
    QTest::newRow("duration past the limit") << animation(R"("Duration": 3600.5)") << "Duration";
    QTest::newRow("delay past the limit") << animation(R"("Delay": 3600.5)") << "Delay";
    QTest::newRow("scales at the limits") << picture("0.1", "folder.png") << taken;
    QTest::newRow("scale at the upper limit") << picture("10", "folder.png") << taken;
    QTest::newRow("scale below the limit") << picture("0.09", "folder.png") << "Scale";
    QTest::newRow("scale past the limit") << picture("10.5", "folder.png") << "Scale";
    // Pictures are named, never addressed.
    QTest::newRow("picture in a folder") << picture("1", "sub/folder.png") << "bad picture name \"sub/folder.png\"";
    // Two levels of escaping: four backslashes in C++ are two in the JSON text, which stand for
    // one in the name. The message is expected to show that one.
    QTest::newRow("picture behind a backslash") << picture("1", "sub\\\\folder.png") << "bad picture name \"sub\\folder.png\"";
    QTest::newRow("hidden picture file") << picture("1", ".folder.png") << "bad picture name \".folder.png\"";
    // With Edge as level 1, nested(31) ends at level 32, the last one allowed, and nested(32)
    // reaches 33.
    QTest::newRow("depth at the limit") << nested(31) << taken; // the root is the first level
    QTest::newRow("depth past the limit") << nested(32) << "deeper than 32";
    QTest::newRow("nodes at the limit") << siblings(999) << taken; // with the root: 1000
    QTest::newRow("nodes past the limit") << siblings(1000) << "more than 1000 nodes";
}

void TestStyleBook::limitsHoldAtTheirEdges()
{
    QFETCH(QByteArray, node);
    QFETCH(QString, refusal);
    const QByteArray data = R"({"StyleBook": [{"Platform": "Windows 10 Desktop", "Resources": [
        {"Class": "TLayout", "StyleName": "Edge", "Children": [)" + node + "]}]}]}";
    const TStyleLoadResult result = LoadStyleBookData(data, QStringLiteral("edge.json"), QStringLiteral(":/templates"));
    if (refusal.isEmpty()) {
        QCOMPARE(result.Errors, QStringList());
        QCOMPARE(result.Entries.first().ResourceOrder, QStringList{QStringLiteral("Edge")});
    } else {
        QCOMPARE(result.Errors.size(), 1);
        // The slash after Edge requires the message to point below the root, at the node under
        // test.
        QVERIFY2(result.Errors.first().startsWith(QStringLiteral("edge.json: Edge/")), qPrintable(result.Errors.first()));
        QVERIFY2(result.Errors.first().contains(refusal), qPrintable(result.Errors.first()));
        // The fault lies in a child, yet it costs the whole resource: Edge is gone, while its
        // entry stays and can still be read with first().
        QCOMPARE(result.Entries.first().ResourceOrder, QStringList());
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
    // The name is shared by the whole process. The result is stored and the old name put back
    // before QVERIFY, which returns on failure and would otherwise leave the wrong platform for
    // the tests that follow.
    TStylePool::SetPlatformName(QStringLiteral("Some Other Desktop"));
    const bool found = bool(book.FindResource(kTemplateName));
    TStylePool::SetPlatformName(platform);
    QVERIFY(found);
}

// "Visible": false on a resource's root hides all of it, as on any other node: an item that
// asks for it gets a presentation with nothing in it, and paints none of it.
void TestStyleBook::hiddenRootHidesTheWholeTree()
{
    TStyleBook book;
    QVERIFY2(book.LoadFromFile(FixturePath(QStringLiteral("hidden_root.json"))), qPrintable(book.Errors().join('\n')));
    const TStyleResource resource = book.FindResource(QStringLiteral("Hidden"));
    QVERIFY(resource);
    // The resource itself is loaded and can be found; a BuiltCount of 0 says that none of its
    // nodes is to be built.
    QCOMPARE(resource->BuiltCount, 0);

    TListBox list;
    list.show();
    auto *item = new TListBoxItem(&list);
    item->SetParent(&list);
    item->SetStyleLookup(QStringLiteral("Hidden"));
    // Nothing was built to receive this text, so the call also checks that data without a receiver
    // does no harm.
    item->SetStylesData(QStringLiteral("text"), QStringLiteral("data"));
    QVERIFY(item->Presentation());
    TLabel *label = nullptr;
    QVERIFY(!item->FindStyleResource<TLabel>(QStringLiteral("Lbl"), label));
    QVERIFY(RowOf(item)->findChildren<TControl *>().isEmpty());
    QVERIFY(item->Presentation()->NodeRect(QStringLiteral("text")).isEmpty());
    // No pixels are checked; the call makes the row paint with an empty presentation.
    RowOf(item)->grab();
}

// Every node that names a picture holds the same decoded image: one decoding per picture and
// file, however many nodes and resources use it.
void TestStyleBook::picturesUsedByManyNodesAreDecodedOnce()
{
    const TStyleLoadResult result = LoadStyleBookData(ReadFileBytes(FixturePath(QStringLiteral("shared_picture.json"))),
                                                      QStringLiteral("shared_picture.json"), TemplateSourcePath());
    QVERIFY2(result.Errors.isEmpty(), qPrintable(result.Errors.join('\n')));
    QHash<QString, QSet<qint64>> decodings; // picture name -> distinct images holding it
    int uses = 0;
    // A lambda cannot call itself by name, so it gets itself as the second argument and passes
    // itself on to the children. A failing QVERIFY inside returns from the current lambda call,
    // not from the test, but the failure is still recorded.
    auto collect = [&](const TStyleNodeDesc &node, auto &&self) -> void {
        for (const TStyleProperty &p : node.Properties)
            if (p.Value.canConvert<TBitmapMultiResolution>())
                for (const TBitmapItem &bitmap : p.Value.value<TBitmapMultiResolution>().Items) {
                    QVERIFY(!bitmap.Image.isNull());
                    // cacheKey() is the same for QImage copies that share their data and differs
                    // for images decoded separately, so the size of the set is the number of
                    // decodings.
                    decodings[bitmap.Name].insert(bitmap.Image.Image().cacheKey());
                    ++uses;
                }
        for (const auto &child : node.Children)
            self(*child, self);
    };
    for (const TStyleResource &resource : result.Entries.first().Resources)
        collect(*resource, collect);
    // The fixed counts prove that the walk reached the nodes; with no picture found, the loop
    // below would pass without checking anything.
    QCOMPARE(uses, 41);
    QCOMPARE(decodings.size(), 2);
    for (auto it = decodings.cbegin(); it != decodings.cend(); ++it)
        QVERIFY2(it.value().size() == 1, qPrintable(it.key()));
}

void TestStyleBook::pictures_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("transparentCorners");
    QTest::newRow("diskette") << kDiskettePart << "save_diskette_floppy_disk.png" << 1.0 << true;
    QTest::newRow("diskette HiDPI") << kDiskettePart << "save_diskette_floppy_disk@2x.png" << 2.0 << true;
    QTest::newRow("folder") << kFolderPart << "folder.png" << 1.0 << false;
    QTest::newRow("folder HiDPI") << kFolderPart << "folder@2x.png" << 2.0 << false;
}

void TestStyleBook::pictures()
{
    QFETCH(QString, part);
    QFETCH(QString, picture);
    QFETCH(double, scale);
    QFETCH(bool, transparentCorners);
    // A picture measures 32 px a side at scale 1, so the rows expect 32 and 64.
    const int side = int(32 * scale);

    // The compiled-in copy is the one the program shows.
    const QByteArray bytes = ReadFileBytes(QStringLiteral(":/templates/") + picture);
    // Fails when the copy built into the program differs from the file in the source folder, for
    // instance after a picture was changed without a rebuild.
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
    // The node's properties are applied to a bare image control, with no item or list, so what is
    // read back comes from the template alone.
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
    // RGBA8888 stores the channels as four bytes in the order red, green, blue, alpha. The 4 * x +
    // channel indexing below relies on that layout, whatever format the decoder chose.
    const QImage pixels = item->Image.Image().convertToFormat(QImage::Format_RGBA8888);
    if (transparentCorners)
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            QCOMPARE(pixels.pixelColor(corner).alpha(), 0);

    // The same drawing at both scales: the sharp copy, averaged down, is the scale-1 picture
    // but for the edges that each draws on its own pixels.
    const QImage base = bitmap.ItemForScale(1.0)->Image.Image().convertToFormat(QImage::Format_RGBA8888);
    // Adds up, over 32 by 32 pixels and 4 channels, how far the base is from the mean of the
    // matching block. At scale 2, pixel (5, 3) is compared with columns 10 and 11 of rows 6 and 7:
    // samples 100, 102, 98 and 104 give 101, so a base of 100 adds 1. At scale 1 a picture is
    // compared with itself and the sum stays 0.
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
    // The limit is a mean difference of 4 levels out of 255 over 4096 values, so a total below
    // 16384 passes. Larger differences along the edges are tolerated as long as the rest agrees.
    QVERIFY2(difference / (32 * 32 * 4) < 4.0, qPrintable(QString::number(difference / (32 * 32 * 4))));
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
    // The last argument marks the owner; UnregisterResources() below gets the same pointer to take
    // the resource out again.
    TStylePool::RegisterResource(name, newerResource, &newer);
    // Both templates come from the same file and have the same content, so what matters is which
    // of the two resources is returned, not what it holds.
    QCOMPARE(TStylePool::FindResource(name, nullptr), newerResource);
    QCOMPARE(lazy.Entries().size(), 1);
    QCOMPARE(lazy.Errors(), QStringList());
    // Once the newer one leaves, the book's own template is found.
    TStylePool::UnregisterResources(&newer);
    // Without this check, two failed look-ups would compare equal on the next line.
    QVERIFY(lazy.FindResource(name));
    QCOMPARE(TStylePool::FindResource(name, nullptr), lazy.FindResource(name));
}

// Supplies main() with a QApplication, which the widgets here need. The .moc file is included
// after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestStyleBook)
#include "tst_style_book.moc"
