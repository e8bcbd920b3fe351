#pragma once

#include <QString>

// The measurements, each run in a process of its own so that one cannot warm up or bloat the
// next. Each creates the application object from programName (argv[0]), reports "@key=value"
// lines on stdout and returns the exit code (non-zero when the run did not do what it was meant
// to).

// Adds n items, two per step, and times every step (adding plus one pass of the event loop).
// variant: "ours" (Button1 clicks on a shown TForm2), "limit" (TLimitList), "limit+count"
// (the limit, plus a count line written after every step) or "peer" (TPeerList). Also reports the resident memory over the empty shown window, the first and
// last `window` steps, and for ours the state of the list's design levers.
int RunAddProbe(const char *programName, const QString &variant, int n, int window);

// Fills a shown TForm2 with n items, then removes `removals` of them one by one: scroll to
// index k, select it, click Btn_Remove_Item (only the click and the events after it are timed).
int RunRemoveProbe(const char *programName, int n, int removals);

// Leaves `removed` items removed from a shown TForm2 (two added, both removed, over and over),
// then times `cycles` add/remove cycles on top of them: one click on Btn_Add_Items, then the
// first item selected and removed twice, the event loop run after every click. Reports the
// time per cycle and the resident memory per removed item.
int RunRemovedProbe(const char *programName, int few, int many, int cycles);

// Counts timer events (every object of the main thread) per second on a shown TForm2 with a few
// items: idle, while one part is hovered, and after the pointer left it again.
int RunWakeupProbe(const char *programName, int windowMs);

// Fills a shown TForm2 with smallN items, then times each interaction reps times, from the
// input to the end of the repaint it causes (on X, until the server has the frame): a wheel
// notch, a page of scrolling, a resize of the window, Up/Down, End/Home, a hover start on a
// part, and removal of the selected item; then fills it up to bigN and times them again.
// Reports the median of each, keyed by the size ("1000.wheel_ns"). The event loop runs
// settleMs before each kind of interaction.
int RunInteractionProbe(const char *programName, int smallN, int bigN, int reps, int settleMs);

// Fills a shown TForm2 with n items and reports the heap bytes per item, and how they divide
// by kind of object: the item itself, its four part widgets, the list's containers, and the
// rest, the presentation's own data (measured by building each kind alone).
int RunMemoryProbe(const char *programName, int n);

// The window a screen reader reads: a shown, active TForm2 ("ours") or the delegate window
// ("delegate") with n items, driven by commands on stdin from an AT-SPI client that times the
// answers (atspi-answer.py): each key is pressed from a state set first, and the probe says
// what has the focus after it. Needs xcb and Qt's AT-SPI bridge on.
int RunAtspiProbe(const char *programName, const QString &subject, int n);
