#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// A top-level window. Its aligned children are placed by its TAlignedLayout, from their design
// rects and margins, whenever it is resized or one of them changes. A window description calls
// Loaded() once every control exists: that places the controls, orders the keyboard focus
// chain by the controls' TabOrder (siblings by TabOrder, a container's children where the
// container stands) and raises OnCreate. With Position ScreenCenter the window as the user
// sees it, frame included, is centred on its screen when first shown; a window manager tells
// the frame only after the first show, and the window is centred again when it does.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TFormPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)

public:
    enum class TFormPosition { Designed, ScreenCenter };
    Q_ENUM(TFormPosition)

    explicit TForm(QWidget *parent = nullptr);

    QString Name() const { return objectName(); }
    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition position) { FPosition = position; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);
    // The window's own style store, which its controls consult first when they look up a
    // template; none by default. The window does not own it and forgets it when it goes.
    QObject *StyleBook() const { return FStyleBook; }
    void SetStyleBook(QObject *book) { FStyleBook = book; }

    // The controls of the description are built: place them, order the focus chain and raise
    // OnCreate.
    void Loaded();

Q_SIGNALS:
    void OnCreate(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OrderFocusChain();
    void CentreOnScreen();
    void FollowFrame();
    QMargins FrameMargins() const;

    QPointer<QObject> FStyleBook;
    TFormPosition FPosition = TFormPosition::Designed;
    bool FShowHint = true;
    bool FPlaced = false;
    // Set while the window stands where it was centred: the frame it was centred with and
    // the position it got. A move by anyone else ends it.
    bool FFollowFrame = false;
    QMargins FCentredFrame;
    QPoint FCentredAt;
};
