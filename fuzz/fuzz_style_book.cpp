// Feeds arbitrary bytes to the style book reader. Besides the sanitizers it checks what the
// presentations rely on: every shown node of a resource has a distinct index below the
// resource's BuiltCount (presentations index their node table with it), and every node has a
// class. A broken invariant aborts, so libFuzzer keeps the input.

#include "TStyleBook.h"
#include "TStylePool.h"
#include "TStyleReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Walk(const TStyleNodeDesc &node, bool isRoot, bool shown, std::vector<bool> &seen)
{
    Require(node.Class != nullptr);
    // The root is always numbered; below it, only nodes that a presentation makes.
    const bool nodeShown = isRoot || (shown && node.Visible && node.Class->Kind() != TStyleClass::Animation);
    if (nodeShown) {
        Require(node.Index >= 0 && size_t(node.Index) < seen.size());
        Require(!seen[size_t(node.Index)]);
        seen[size_t(node.Index)] = true;
    }
    Require(node.Class->Kind() != TStyleClass::Element || node.Prototype != nullptr);
    for (const auto &child : node.Children)
        Walk(*child, false, nodeShown, seen);
}

} // namespace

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
            Walk(*resource, true, true, seen);
            for (bool s : seen)
                Require(s);
        }
    }
    return 0;
}
