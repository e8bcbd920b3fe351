#pragma once

#include <QString>

#include <functional>

// Shows text in a modal message box with one OK button and returns once it is dismissed.
// The box belongs to the active window; if that window goes away meanwhile, so does the box.
// A click on the box within the double-click interval of its opening is not taken (it is the
// second click of the double click that opened it); its keys act at once, but only those
// pressed while it is open (a key held when it opened, and its repeats, are not taken).
void ShowMessage(const QString &text);

// While alive, key is the one whose press is being handled: a box opened meanwhile takes it
// as held since before it opened, until it is let go. Under X the first repeat that reaches
// the box once the window manager gives it the keyboard can come as a fresh press: the box
// waits for what follows it (repeats, or its release) before it takes it.
class TKeyInHand
{
public:
    explicit TKeyInHand(int key);
    ~TKeyInHand();
    TKeyInHand(const TKeyInHand &) = delete;
    TKeyInHand &operator=(const TKeyInHand &) = delete;

private:
    int FPrevious;
};

// For tests: while alive, ShowMessage hands its text to presenter instead of opening a box.
class TScopedMessagePresenter
{
public:
    explicit TScopedMessagePresenter(std::function<void(const QString &)> presenter);
    ~TScopedMessagePresenter();
    TScopedMessagePresenter(const TScopedMessagePresenter &) = delete;
    TScopedMessagePresenter &operator=(const TScopedMessagePresenter &) = delete;

private:
    std::function<void(const QString &)> FPrevious;
};
