// Feeds arbitrary bytes to the style book reader, then builds what an item builds from every
// resource that loaded: the presentation placed in a host of the item's size, each control
// hovered so that its animations are made and started. So every number the reader lets through
// reaches the control's move and resize and the animation's duration, where UBSan (with
// float-cast-overflow and the integer checks on) reports anything out of range.
//
// Besides the sanitizers it checks what the presentations rely on: every built node of a
// resource has a distinct index below the resource's BuiltCount (presentations index their node
// table with it), and every node has a class. A broken invariant aborts, so libFuzzer keeps the
// input.

#include "TAlignedLayout.h"
#include "TControl.h"
#include "TStylePresentation.h"
#include "TStyleReader.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Walk(const TStyleNodeDesc &node, bool built, std::vector<bool> &seen)
{
    Require(node.Class != nullptr);
    // Only nodes that a presentation makes are numbered; a hidden root makes none.
    if (built) {
        Require(node.Index >= 0 && size_t(node.Index) < seen.size());
        Require(!seen[size_t(node.Index)]);
        seen[size_t(node.Index)] = true;
    }
    Require(node.Class->Kind() != TStyleClass::Element || node.Prototype != nullptr);
    for (const auto &child : node.Children)
        Walk(*child, built && child->IsBuilt(), seen);
}

// What an item does with a resource: a presentation in a host of the item's size, placed, and
// every control hovered once and left again.
void Build(const TStyleResource &resource)
{
    QWidget host;
    auto *layout = new TAlignedLayout(&host);
    {
        TStylePresentation presentation(resource, &host);
        layout->SetRootNode(presentation.RootNode());
        host.resize(349, 100);
        layout->setGeometry(host.rect());
        for (TControl *control : presentation.Controls()) {
            const QPointF centre = QRectF(control->rect()).center();
            QEnterEvent enter(centre, centre, centre);
            QCoreApplication::sendEvent(control, &enter);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(control, &leave);
        }
        layout->SetRootNode(nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_style_book";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString baseDir = QStringLiteral(LISTBOX_ITEMS_TEMPLATES_DIR);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TStyleLoadResult result = LoadStyleBookData(bytes, QStringLiteral("fuzz.style.json"), baseDir);
    for (const TStyleEntry &entry : result.Entries) {
        Require(entry.ResourceOrder.size() == entry.Resources.size());
        for (const QString &name : entry.ResourceOrder) {
            const TStyleResource resource = entry.Resources.value(name);
            Require(resource && resource->StyleName == name);
            std::vector<bool> seen(size_t(resource->BuiltCount), false);
            Walk(*resource, resource->IsBuilt(), seen);
            for (bool s : seen)
                Require(s);
            Build(resource);
        }
    }
    return 0;
}
