#include "TStyleReader.h"

#include "TFloatAnimation.h"
#include "TImage.h"

#include <QColor>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Reads one style book file; every problem becomes one message and skips its resource.
class TStyleReader
{
public:
    TStyleReader(const QString &fileName, const QString &baseDir)
        : FFileName(fileName), FBaseDir(baseDir) {}

    std::unique_ptr<TStyleNodeDesc> ReadNode(const QJsonValue &value, const QString &parentPath,
                                             int position, const TStyleClass *parentClass)
    {
        QString path = parentPath.isEmpty() ? QStringLiteral("[%1]").arg(position)
                                            : parentPath + QStringLiteral("/[%1]").arg(position);
        if (!value.isObject())
            return Fail(path, QStringLiteral("an element must be an object"));
        const QJsonObject object = value.toObject();
        const QJsonValue styleName = object.value(QLatin1String("StyleName"));
        if (styleName.isString() && !styleName.toString().isEmpty())
            path = parentPath.isEmpty() ? styleName.toString() : parentPath + QLatin1Char('/') + styleName.toString();

        const QString className = object.value(QLatin1String("Class")).toString();
        const TStyleClass *styleClass = FindStyleClass(className);
        if (!styleClass)
            return Fail(path, QStringLiteral("unknown element class \"%1\"").arg(className));
        if (styleClass->Kind() == TStyleClass::Animation && (!parentClass || parentClass->Kind() != TStyleClass::Control))
            return Fail(path, QStringLiteral("an animation must belong to a control"));

        auto desc = std::make_unique<TStyleNodeDesc>();
        desc->Class = styleClass;
        desc->Path = path;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            if (key == QLatin1String("Class") || key == QLatin1String("Children"))
                continue;
            const int index = styleClass->Meta->indexOfProperty(key.toLatin1().constData());
            if (index < 0 || !styleClass->Meta->property(index).isWritable())
                return Fail(path, QStringLiteral("unknown property \"%1\" of %2").arg(key, className));
            const QMetaProperty property = styleClass->Meta->property(index);
            QString problem;
            QVariant converted = Convert(property, it.value(), &problem);
            if (!problem.isEmpty())
                return Fail(path, QStringLiteral("property \"%1\": %2").arg(key, problem));
            if (styleClass->Kind() == TStyleClass::Animation && !CheckAnimation(key, converted, parentClass, &problem))
                return Fail(path, QStringLiteral("property \"%1\": %2").arg(key, problem));
            if (key == QLatin1String("StyleName"))
                desc->StyleName = converted.toString();
            else if (key == QLatin1String("Visible"))
                desc->Visible = converted.toBool();
            desc->Properties.push_back({property, converted});
        }

        const QJsonValue children = object.value(QLatin1String("Children"));
        if (!children.isUndefined() && !children.isArray())
            return Fail(path, QStringLiteral("\"Children\" must be an array"));
        const QJsonArray childArray = children.toArray();
        for (int i = 0; i < childArray.size(); ++i) {
            auto child = ReadNode(childArray.at(i), path, i, styleClass);
            if (!child)
                return nullptr;
            desc->Children.push_back(std::move(child));
        }

        if (styleClass->Kind() == TStyleClass::Element) {
            desc->Prototype = styleClass->CreateElement();
            for (const TStyleProperty &p : desc->Properties)
                p.Property.writeOnGadget(desc->Prototype.get(), p.Value);
        }
        return desc;
    }

    QString Message(const QString &path, const QString &what) const
    {
        return path.isEmpty() ? QStringLiteral("%1: %2").arg(FFileName, what)
                              : QStringLiteral("%1: %2: %3").arg(FFileName, path, what);
    }

    QString LastError;

private:
    std::unique_ptr<TStyleNodeDesc> Fail(const QString &path, const QString &what)
    {
        LastError = Message(path, what);
        return nullptr;
    }

    static bool IsNumber(const QJsonValue &v) { return v.isDouble() && std::isfinite(v.toDouble()); }

    static bool ReadPair(const QJsonValue &v, double *a, double *b)
    {
        const QJsonArray array = v.toArray();
        if (!v.isArray() || array.size() != 2 || !IsNumber(array[0]) || !IsNumber(array[1]))
            return false;
        *a = array[0].toDouble();
        *b = array[1].toDouble();
        return true;
    }

    QVariant Convert(const QMetaProperty &property, const QJsonValue &v, QString *problem)
    {
        const QMetaType type = property.metaType();
        if (property.isEnumType()) {
            const QMetaEnum enumerator = property.enumerator();
            bool ok = false;
            const int value = v.isString() ? enumerator.keyToValue(v.toString().toLatin1().constData(), &ok) : 0;
            if (!ok) {
                *problem = v.isString() ? QStringLiteral("unknown value \"%1\" for %2").arg(v.toString(), QString::fromLatin1(enumerator.name()))
                                        : QStringLiteral("expected the name of a %1 value").arg(QString::fromLatin1(enumerator.name()));
                return {};
            }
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
            if (IsNumber(v) && v.toDouble() == std::floor(v.toDouble()) && std::abs(v.toDouble()) < 2e9)
                return int(v.toDouble());
            *problem = QStringLiteral("expected a whole number");
            return {};
        case QMetaType::Double:
            if (IsNumber(v))
                return v.toDouble();
            *problem = QStringLiteral("expected a number");
            return {};
        case QMetaType::QString:
            if (v.isString())
                return v.toString();
            *problem = QStringLiteral("expected a text");
            return {};
        case QMetaType::QPointF:
        case QMetaType::QSizeF: {
            double a = 0, b = 0;
            if (!ReadPair(v, &a, &b)) {
                *problem = QStringLiteral("expected [x, y] numbers");
                return {};
            }
            if (type.id() == QMetaType::QPointF)
                return QPointF(a, b);
            if (a < 0 || b < 0) {
                *problem = QStringLiteral("a size cannot be negative");
                return {};
            }
            return QSizeF(a, b);
        }
        case QMetaType::QColor: {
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
            double sides[4] = {0, 0, 0, 0};
            const char *names[4] = {"Left", "Top", "Right", "Bottom"};
            const QJsonObject object = v.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                int side = 0;
                while (side < 4 && it.key() != QLatin1String(names[side]))
                    ++side;
                if (side == 4 || !IsNumber(it.value())) {
                    *problem = QStringLiteral("bad margin \"%1\"").arg(it.key());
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
            if (!entry.isObject() || object.size() != 2 || !IsNumber(scale) || scale.toDouble() <= 0) {
                *problem = QStringLiteral("expected {\"Scale\": number above 0, \"Picture\": name}");
                return {};
            }
            // Pictures are named, never addressed: no folders, no way out of the style's folder.
            if (picture.isEmpty() || picture.contains(QLatin1Char('/')) || picture.contains(QLatin1Char('\\'))
                || picture.startsWith(QLatin1Char('.'))) {
                *problem = QStringLiteral("bad picture name \"%1\"").arg(picture);
                return {};
            }
            // Decoded when first shown (TPicture), not before the window's first frame.
            const QString path = FBaseDir + QLatin1Char('/') + picture;
            if (!QFileInfo(path).isFile()) {
                *problem = QStringLiteral("cannot read picture \"%1\"").arg(picture);
                return {};
            }
            bitmap.Items.push_back({scale.toDouble(), picture, TPicture::FromFile(path)});
        }
        return QVariant::fromValue(bitmap);
    }

    static bool CheckAnimation(const QString &key, const QVariant &value, const TStyleClass *target, QString *problem)
    {
        if (key == QLatin1String("Trigger")) {
            QString property;
            bool expected = false;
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
};

// Numbers the built nodes of a tree in pre-order and lists each node's built children.
int NumberBuiltNodes(TStyleNodeDesc &node, int next)
{
    node.Index = next++;
    for (auto &child : node.Children)
        if (child->IsBuilt()) {
            node.BuiltChildren.push_back(child.get());
            next = NumberBuiltNodes(*child, next);
        }
    return next;
}

} // namespace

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
            std::unique_ptr<TStyleNodeDesc> root = reader.ReadNode(resourceArray.at(r), QString(), r, nullptr);
            if (!root) {
                result.Errors << reader.LastError;
                continue;
            }
            if (root->StyleName.isEmpty()) {
                result.Errors << reader.Message(root->Path, QStringLiteral("a resource needs a StyleName"));
                continue;
            }
            if (root->Class->Kind() == TStyleClass::Animation) {
                result.Errors << reader.Message(root->Path, QStringLiteral("a resource cannot be an animation"));
                continue;
            }
            if (entry.Resources.contains(root->StyleName)) {
                result.Errors << reader.Message(root->Path, QStringLiteral("duplicate resource name \"%1\"").arg(root->StyleName));
                continue;
            }
            root->BuiltCount = NumberBuiltNodes(*root, 0);
            const QString name = root->StyleName;
            entry.ResourceOrder << name;
            entry.Resources.insert(name, TStyleResource(std::move(root)));
        }
        result.Entries.push_back(std::move(entry));
    }
    return result;
}
