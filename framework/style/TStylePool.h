#pragma once

#include "TStyleModel.h"

#include <QString>

#include <functional>

class QWidget;
class QObject;

// Where controls find templates by name: the style book of their window, the active platform
// style, and the application-wide pool that style books register their resources in.
namespace TStylePool {
// Name of the platform style in use, "Windows 10 Desktop" when none was set.
QString PlatformName();
void SetPlatformName(const QString &name);
// The active platform style: resources that come with the platform rather than a style book.
void SetPlatformStyle(const QString &name, TStyleResource resource);
// The application-wide pool; the newest registration of a name wins. The owner is the style
// book that registered the resource.
void RegisterResource(const QString &name, TStyleResource resource, const QObject *owner);
// Also forgets a read still pending for owner.
void UnregisterResources(const QObject *owner);
// A style book's read that waits for its first use: pending reads run before any template is
// looked up, and what a read registers ranks as if registered when the read was asked for.
void RegisterPendingRead(const QObject *owner, std::function<void()> read);
// Runs the pending reads of owner, or all of them when owner is null.
void RunPendingReads(const QObject *owner);
// Looks a template up: the style book of the control's window (if it has one), then the
// active platform style, then the pool. Null when none has it.
TStyleResource FindResource(const QString &name, const QWidget *control);
} // namespace TStylePool
