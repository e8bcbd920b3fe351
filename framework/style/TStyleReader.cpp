/*
 * Turns the JSON of a style book into trees of node descriptions that presentations are later
 * built from. LoadStyleBookData walks the entries and hands each resource to one TStyleReader,
 * which descends recursively, looks properties up in the meta-object of the node's class and
 * converts the values to the property types. The first problem inside a resource ends that
 * resource, its message goes to the result, and loading carries on with the next one. Accepted
 * trees have their built nodes numbered before they are wrapped as a TStyleResource.
 */
#include "TStyleReader.h"

#include "TFloatAnimation.h"
#include "TImage.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <vector>

namespace {

// What a template may hold (templates/README.md, "Limits"). Design values stay far enough
// inside an int that no sum the alignment makes of them over kMaxDepth levels comes near its
// end; durations far inside the milliseconds an int counts.
constexpr int kMaxDepth = 32;          // nodes from a resource's root down to its deepest node
constexpr int kMaxNodes = 1000;        // nodes in one resource, animations included
constexpr int kMaxTextLength = 1024;   // characters of any text value
constexpr double kMaxCoordinate = 10000; // positions, sizes and margins, in either direction
constexpr double kMaxSeconds = 3600;   // an animation's Duration and Delay
constexpr double kMaxNumber = 1000000; // any other number, in either direction
constexpr double kMinScale = 0.1;      // a picture's Scale
constexpr double kMaxScale = 10;

QString Bound(double value)
{
    // Ten significant digits keep the largest limit readable in messages: 1000000 prints as such,
    // where the default six digits would give 1e+06.
    return QString::number(value, 'g', 10);
}

bool HasNul(const QString &text)
{
    return text.contains(QChar(0));
}

// Reads one style book file; every problem becomes one message and skips its resource. A node
// does not keep its path: the reader keeps the path of the node it is reading, and spells it
// out only for a message.
class TStyleReader
{
public:
    TStyleReader(const QString &fileName, const QString &baseDir)
        : FFileName(fileName), FBaseDir(baseDir) {}

    // Reads a resource's tree; null, with LastError set, when anything in it is wrong.
    std::unique_ptr<TStyleNodeDesc> ReadResource(const QJsonValue &value, int position)
    {
        // Path and node count start afresh for each resource, while FPictures stays, so a picture
        // named in several resources is shared. LastError is not cleared: it has meaning only
        // after a null return.
        FPath.clear();
        FNodes = 0;
        return ReadNode(value, position, nullptr);
    }

    QString Message(const QString &path, const QString &what) const
    {
        // All arguments go in through one arg call, which substitutes them in a single pass; a
        // file name or path holding "%2" is therefore left as it is.
        return path.isEmpty() ? QStringLiteral("%1: %2").arg(FFileName, what)
                              : QStringLiteral("%1: %2: %3").arg(FFileName, path, what);
    }

    QString LastError;

private:
    // One node on the way from the root to the node being read: its style name, or else its
    // position among its siblings.
    struct TPathStep {
        QString StyleName;
        int Position = 0;
    };

    QString CurrentPath() const
    {
        QString path;
        for (const TPathStep &step : FPath) {
            if (!path.isEmpty())
                path += QLatin1Char('/');
            path += step.StyleName.isEmpty() ? QStringLiteral("[%1]").arg(step.Position) : step.StyleName;
        }
        return path;
    }

    std::unique_ptr<TStyleNodeDesc> ReadNode(const QJsonValue &value, int position, const TStyleClass *parentClass)
    {
        // The name is taken before the node is checked, so that a problem in its own properties is
        // already reported under it. A name that is not a text leaves the step to its position.
        const QJsonValue styleName = value.toObject().value(QLatin1String("StyleName"));
        FPath.push_back({styleName.isString() ? styleName.toString() : QString(), position});
        std::unique_ptr<TStyleNodeDesc> desc = ReadNodeAt(value, parentClass);
        FPath.pop_back();
        return desc;
    }

    std::unique_ptr<TStyleNodeDesc> ReadNodeAt(const QJsonValue &value, const TStyleClass *parentClass)
    {
        // The root counts as level 1, so level 33 is the first refused. The test comes before any
        // child is read and thus also bounds the recursion.
        if (int(FPath.size()) > kMaxDepth)
            return Fail(QStringLiteral("nodes are nested deeper than %1 levels").arg(kMaxDepth));
        if (++FNodes > kMaxNodes)
            return Fail(QStringLiteral("a resource has more than %1 nodes").arg(kMaxNodes));
        if (!value.isObject())
            return Fail(QStringLiteral("an element must be an object"));
        const QJsonObject object = value.toObject();

        const QString className = object.value(QLatin1String("Class")).toString();
        const TStyleClass *styleClass = FindStyleClass(className);
        if (!styleClass)
            return Fail(QStringLiteral("unknown element class \"%1\"").arg(className));
        // Together with the next test this leaves animations one place, directly under a control
        // and without children. It also means that CheckAnimation can rely on a parent class being
        // there.
        if (parentClass && parentClass->Kind() == TStyleClass::Animation)
            return Fail(QStringLiteral("a %1 cannot be nested under an animation").arg(className));
        if (styleClass->Kind() == TStyleClass::Animation && (!parentClass || parentClass->Kind() != TStyleClass::Control))
            return Fail(QStringLiteral("an animation must belong to a control"));

        auto desc = std::make_unique<TStyleNodeDesc>();
        desc->Class = styleClass;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            if (key == QLatin1String("Class") || key == QLatin1String("Children"))
                continue;
            // A NUL would end the name where Qt looks it up, and "HitTest\0junk" act as HitTest.
            if (HasNul(key))
                return Fail(QStringLiteral("a property name cannot hold a NUL character"));
            // The meta-object decides which keys are accepted: one it lacks, or one that is
            // read-only, fails the whole resource rather than being ignored, so a misspelt name
            // does not go unnoticed.
            const int index = styleClass->Meta->indexOfProperty(key.toLatin1().constData());
            if (index < 0 || !styleClass->Meta->property(index).isWritable())
                return Fail(QStringLiteral("unknown property \"%1\" of %2").arg(key, className));
            const QMetaProperty property = styleClass->Meta->property(index);
            QString problem;
            QVariant converted = Convert(property, it.value(), &problem);
            if (!problem.isEmpty())
                return Fail(QStringLiteral("property \"%1\": %2").arg(key, problem));
            if (styleClass->Kind() == TStyleClass::Animation && !CheckAnimation(key, converted, parentClass, &problem))
                return Fail(QStringLiteral("property \"%1\": %2").arg(key, problem));
            // Both are copied into fields of the node and still stored among its properties, so an
            // element's prototype receives them like the rest.
            if (key == QLatin1String("StyleName"))
                desc->StyleName = converted.toString();
            else if (key == QLatin1String("Visible"))
                desc->Visible = converted.toBool();
            desc->Properties.push_back({property, converted});
        }

        const QJsonValue children = object.value(QLatin1String("Children"));
        // An absent key means no children, but an explicit null is refused: it is neither
        // undefined nor an array.
        if (!children.isUndefined() && !children.isArray())
            return Fail(QStringLiteral("\"Children\" must be an array"));
        const QJsonArray childArray = children.toArray();
        for (int i = 0; i < childArray.size(); ++i) {
            auto child = ReadNode(childArray.at(i), i, styleClass);
            // LastError already holds the child's message with its full path; calling Fail here
            // would replace it with one about the parent.
            if (!child)
                return nullptr;
            desc->Children.push_back(std::move(child));
        }

        // Only a light element needs an object now: one prototype with its values written in,
        // which presentations paint from and clone when they change a text. For a control the
        // properties stay a list until a presentation creates the widget.
        if (styleClass->Kind() == TStyleClass::Element) {
            desc->Prototype = styleClass->CreateElement();
            for (const TStyleProperty &p : desc->Properties)
                p.Property.writeOnGadget(desc->Prototype.get(), p.Value);
        }
        return desc;
    }

    // Returns the null that ends the read, so a caller can report and leave in one statement. It
    // must run while the failing node is still on FPath.
    std::unique_ptr<TStyleNodeDesc> Fail(const QString &what)
    {
        LastError = Message(CurrentPath(), what);
        return nullptr;
    }

    static bool IsNumber(const QJsonValue &v) { return v.isDouble() && std::isfinite(v.toDouble()); }
    static bool IsNumberIn(const QJsonValue &v, double min, double max)
    {
        return IsNumber(v) && v.toDouble() >= min && v.toDouble() <= max;
    }

    static bool ReadPair(const QJsonValue &v, double min, double *a, double *b)
    {
        const QJsonArray array = v.toArray();
        if (!v.isArray() || array.size() != 2 || !IsNumberIn(array[0], min, kMaxCoordinate)
            || !IsNumberIn(array[1], min, kMaxCoordinate))
            return false;
        *a = array[0].toDouble();
        *b = array[1].toDouble();
        return true;
    }

    // The numbers a property of type double may take.
    static void NumberRange(const QMetaProperty &property, double *min, double *max)
    {
        const QLatin1String name(property.name());
        const bool seconds = name == QLatin1String("Duration") || name == QLatin1String("Delay");
        *min = seconds ? 0 : -kMaxNumber;
        *max = seconds ? kMaxSeconds : kMaxNumber;
    }

    // Turns a JSON value into a variant for the property. The problem text, not the returned
    // variant, tells success from failure: a refusing branch must fill it, and the caller must
    // pass it in empty, since success leaves it untouched.
    QVariant Convert(const QMetaProperty &property, const QJsonValue &v, QString *problem)
    {
        // The text checks come before the type is considered, so enum names and colours are
        // bounded as well as plain texts. The length counts UTF-16 units: 1024 pass, 1025 do not.
        if (v.isString() && HasNul(v.toString())) {
            *problem = QStringLiteral("a text cannot hold a NUL character");
            return {};
        }
        if (v.isString() && v.toString().size() > kMaxTextLength) {
            *problem = QStringLiteral("a text is longer than %1 characters").arg(kMaxTextLength);
            return {};
        }
        const QMetaType type = property.metaType();
        if (property.isEnumType()) {
            const QMetaEnum enumerator = property.enumerator();
            bool ok = false;
            // ok is tested rather than the value, because 0 and -1 can be genuine enum values. A
            // number in the data leaves ok false and is refused, even if it equals one of them.
            const int value = v.isString() ? enumerator.keyToValue(v.toString().toLatin1().constData(), &ok) : 0;
            if (!ok) {
                *problem = v.isString() ? QStringLiteral("unknown value \"%1\" for %2").arg(v.toString(), QString::fromLatin1(enumerator.name()))
                                        : QStringLiteral("expected the name of a %1 value").arg(QString::fromLatin1(enumerator.name()));
                return {};
            }
            // The variant is built with the enum's own type instead of int and its storage is
            // filled as an int, so an enum property set from data must be int-sized.
            QVariant typed(type);
            *static_cast<int *>(typed.data()) = value;
            return typed;
        }
        switch (type.id()) {
        case QMetaType::Bool:
            if (v.isBool())
                return v.toBool();
            *problem = QStringLiteral("expected true or false");
            return {};
        case QMetaType::Int:
            // The range is tested first, so the conversion to int cannot overflow. 3.0 passes as 3
            // and 3.5 is refused.
            if (IsNumberIn(v, -kMaxNumber, kMaxNumber) && v.toDouble() == std::floor(v.toDouble()))
                return int(v.toDouble());
            *problem = QStringLiteral("expected a whole number from %1 to %2").arg(Bound(-kMaxNumber), Bound(kMaxNumber));
            return {};
        case QMetaType::Double: {
            double min = 0, max = 0;
            NumberRange(property, &min, &max);
            if (IsNumberIn(v, min, max))
                return v.toDouble();
            *problem = QStringLiteral("expected a number from %1 to %2").arg(Bound(min), Bound(max));
            return {};
        }
        case QMetaType::QString:
            if (v.isString())
                return v.toString();
            *problem = QStringLiteral("expected a text");
            return {};
        case QMetaType::QPointF:
        case QMetaType::QSizeF: {
            const bool isSize = type.id() == QMetaType::QSizeF;
            const double min = isSize ? 0 : -kMaxCoordinate;
            double a = 0, b = 0;
            if (!ReadPair(v, min, &a, &b)) {
                *problem = QStringLiteral("expected [%1] numbers from %2 to %3")
                               .arg(isSize ? QStringLiteral("width, height") : QStringLiteral("x, y"), Bound(min),
                                    Bound(kMaxCoordinate));
                return {};
            }
            return isSize ? QVariant(QSizeF(a, b)) : QVariant(QPointF(a, b));
        }
        case QMetaType::QColor: {
            // "claBlack" becomes "black", a name QColor knows; "#FF8000" lacks the prefix and goes
            // through unchanged. A value that is no text gives an empty name here and is refused
            // below.
            QString name = v.toString();
            if (name.startsWith(QLatin1String("cla")))
                name = name.mid(3).toLower();
            const QColor color = QColor::fromString(name);
            if (v.isString() && color.isValid())
                return color;
            *problem = QStringLiteral("expected a colour (\"claBlack\", \"#RRGGBB\")");
            return {};
        }
        case QMetaType::QVariantList:
            if (v.isArray())
                return v.toArray().toVariantList();
            *problem = QStringLiteral("expected an array");
            return {};
        default:
            break;
        }
        if (type == QMetaType::fromType<QMarginsF>()) {
            if (!v.isObject()) {
                *problem = QStringLiteral("expected {\"Left\", \"Top\", \"Right\", \"Bottom\"}");
                return {};
            }
            // Sides not named stay 0: {"Left": 4} gives margins 4, 0, 0, 0. The order of names
            // must match the arguments of QMarginsF below.
            double sides[4] = {0, 0, 0, 0};
            const char *names[4] = {"Left", "Top", "Right", "Bottom"};
            const QJsonObject object = v.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Ends at 4 for a key that is no side; the test below catches that before side is
                // used as an index.
                int side = 0;
                while (side < 4 && it.key() != QLatin1String(names[side]))
                    ++side;
                if (side == 4 || !IsNumberIn(it.value(), -kMaxCoordinate, kMaxCoordinate)) {
                    *problem = QStringLiteral("bad margin \"%1\": expected a number from %2 to %3")
                                   .arg(it.key(), Bound(-kMaxCoordinate), Bound(kMaxCoordinate));
                    return {};
                }
                sides[side] = it.value().toDouble();
            }
            return QVariant::fromValue(QMarginsF(sides[0], sides[1], sides[2], sides[3]));
        }
        if (type == QMetaType::fromType<TBitmapMultiResolution>())
            return ReadBitmap(v, problem);
        *problem = QStringLiteral("this property cannot be set from data");
        return {};
    }

    QVariant ReadBitmap(const QJsonValue &v, QString *problem)
    {
        TBitmapMultiResolution bitmap;
        const QJsonArray array = v.toArray();
        if (!v.isArray() || array.isEmpty()) {
            *problem = QStringLiteral("expected a list of {\"Scale\", \"Picture\"}");
            return {};
        }
        for (const QJsonValue &entry : array) {
            const QJsonObject object = entry.toObject();
            const QString picture = object.value(QLatin1String("Picture")).toString();
            const QJsonValue scale = object.value(QLatin1String("Scale"));
            // Two keys are required, but not which ones: {"Scale": 1, "Name": "a.png"} gets past
            // here, yet its missing Picture has become an empty name, which is refused below.
            if (!entry.isObject() || object.size() != 2 || !IsNumberIn(scale, kMinScale, kMaxScale)) {
                *problem = QStringLiteral("expected {\"Scale\": number from %1 to %2, \"Picture\": name}")
                               .arg(Bound(kMinScale), Bound(kMaxScale));
                return {};
            }
            // The file system would end the name at a NUL: "folder.png\0.txt" would read folder.png.
            if (HasNul(picture)) {
                *problem = QStringLiteral("a picture name cannot hold a NUL character");
                return {};
            }
            // Pictures are named, never addressed: no folders, no way out of the style's folder.
            if (picture.isEmpty() || picture.size() > kMaxTextLength || picture.contains(QLatin1Char('/'))
                || picture.contains(QLatin1Char('\\')) || picture.startsWith(QLatin1Char('.'))) {
                *problem = QStringLiteral("bad picture name \"%1\"").arg(picture);
                return {};
            }
            // Points into FPictures and holds only until the next insertion, so the picture is
            // copied into the bitmap before the loop goes on.
            const TPicture *image = Picture(picture);
            if (!image) {
                *problem = QStringLiteral("cannot read picture \"%1\"").arg(picture);
                return {};
            }
            bitmap.Items.push_back({scale.toDouble(), picture, *image});
        }
        return QVariant::fromValue(bitmap);
    }

    // The picture of that name, one for the whole file: every node that names it shares it, and
    // it is decoded once, when first shown (not before the window's first frame). Null when
    // there is no such file.
    const TPicture *Picture(const QString &name)
    {
        auto it = FPictures.constFind(name);
        if (it == FPictures.constEnd()) {
            const QString path = FBaseDir + QLatin1Char('/') + name;
            if (!QFileInfo(path).isFile())
                return nullptr;
            it = FPictures.insert(name, TPicture::FromFile(path));
        }
        return &it.value();
    }

    // Checks the two animation texts that refer to properties of target, the class of the control
    // above. Whether they fit depends on that class, so Convert, which sees only the animation's
    // own property, cannot decide it. Other keys pass.
    static bool CheckAnimation(const QString &key, const QVariant &value, const TStyleClass *target, QString *problem)
    {
        if (key == QLatin1String("Trigger")) {
            QString property;
            bool expected = false;
            // ParseTrigger goes first because it fills property for the tests after it. Only a
            // property of the control whose name starts with "Is" counts as a trigger; the
            // expected value is parsed but not needed here.
            if (!TFloatAnimation::ParseTrigger(value.toString(), &property, &expected)
                || target->Meta->indexOfProperty(property.toLatin1().constData()) < 0
                || !property.startsWith(QLatin1String("Is"))) {
                *problem = QStringLiteral("unknown trigger \"%1\"").arg(value.toString());
                return false;
            }
        } else if (key == QLatin1String("PropertyName")) {
            const int index = target->Meta->indexOfProperty(value.toString().toLatin1().constData());
            if (index < 0 || target->Meta->property(index).metaType().id() != QMetaType::Double
                || !target->Meta->property(index).isWritable()) {
                *problem = QStringLiteral("%1 has no number property \"%2\"").arg(target->Name, value.toString());
                return false;
            }
        }
        return true;
    }

    QString FFileName;
    QString FBaseDir;
    std::vector<TPathStep> FPath; // from the root to the node being read
    int FNodes = 0;               // nodes of the resource being read so far
    QHash<QString, TPicture> FPictures;
};

// Numbers the built nodes of a tree in pre-order and lists each node's built children.
int NumberBuiltNodes(TStyleNodeDesc &node, int next)
{
    // next is the first free index, and the return value is the one after the subtree, so starting
    // from 0 yields the count. For a root with children A (holding A1), hidden B and C, the root,
    // A, A1 and C get 0, 1, 2 and 3, and the result is 4. A presentation allocates that many node
    // states and reaches them by Index, so the numbers must have no gaps.
    node.Index = next++;
    // A hidden child is skipped with its whole subtree. The stored pointers stay good because
    // Children owns the nodes on the heap. BuiltChildren is only appended to, so a tree may be
    // numbered just once.
    for (auto &child : node.Children)
        if (child->IsBuilt()) {
            node.BuiltChildren.push_back(child.get());
            next = NumberBuiltNodes(*child, next);
        }
    return next;
}

} // namespace

// Errors and entries can come back together: what could be read is returned, with a message for
// what was skipped.
TStyleLoadResult LoadStyleBookData(const QByteArray &data, const QString &fileName, const QString &baseDir)
{
    TStyleLoadResult result;
    TStyleReader reader(fileName, baseDir);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.Errors << reader.Message(QString(), QStringLiteral("invalid JSON at offset %1: %2")
                                                       .arg(parseError.offset).arg(parseError.errorString()));
        return result;
    }
    const QJsonValue book = document.object().value(QLatin1String("StyleBook"));
    if (!document.isObject() || !book.isArray()) {
        result.Errors << reader.Message(QString(), QStringLiteral("expected an object with a \"StyleBook\" array"));
        return result;
    }
    const QJsonArray entries = book.toArray();
    for (int e = 0; e < entries.size(); ++e) {
        const QJsonObject entryObject = entries.at(e).toObject();
        const QJsonValue platform = entryObject.value(QLatin1String("Platform"));
        const QJsonValue resources = entryObject.value(QLatin1String("Resources"));
        const QString entryPath = QStringLiteral("StyleBook[%1]").arg(e);
        if (!platform.isString() || !resources.isArray()) {
            result.Errors << reader.Message(entryPath, QStringLiteral("an entry needs a \"Platform\" text and a \"Resources\" array"));
            continue;
        }
        TStyleEntry entry;
        entry.Platform = platform.toString();
        const QJsonArray resourceArray = resources.toArray();
        for (int r = 0; r < resourceArray.size(); ++r) {
            std::unique_ptr<TStyleNodeDesc> root = reader.ReadResource(resourceArray.at(r), r);
            if (!root) {
                result.Errors << reader.LastError;
                continue;
            }
            const QString rootPath = root->StyleName.isEmpty() ? QStringLiteral("[%1]").arg(r) : root->StyleName;
            // Nodes further down may be nameless, but a resource is found by its name, so a root
            // without one could not be reached.
            if (root->StyleName.isEmpty()) {
                result.Errors << reader.Message(rootPath, QStringLiteral("a resource needs a StyleName"));
                continue;
            }
            if (root->Class->Kind() == TStyleClass::Animation) {
                result.Errors << reader.Message(rootPath, QStringLiteral("a resource cannot be an animation"));
                continue;
            }
            // The first of two equal names stays and the later one is refused. The check covers
            // this entry only, so two platforms can each have a resource of the same name.
            if (entry.Resources.contains(root->StyleName)) {
                result.Errors << reader.Message(rootPath, QStringLiteral("duplicate resource name \"%1\"").arg(root->StyleName));
                continue;
            }
            // A hidden root hides the whole tree: nothing of it is built.
            root->BuiltCount = root->IsBuilt() ? NumberBuiltNodes(*root, 0) : 0;
            // Copied out because root is given up in the insertion below.
            const QString name = root->StyleName;
            entry.ResourceOrder << name;
            entry.Resources.insert(name, TStyleResource(std::move(root)));
        }
        // Added even when its resources were all refused, and not merged with an earlier entry for
        // the same platform.
        result.Entries.push_back(std::move(entry));
    }
    return result;
}
