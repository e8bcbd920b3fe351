#pragma once

#include <QWidget>

class TStyleBook;

// A top-level window. Its aligned children are placed by the alignment engine whenever it is
// resized. A window description calls Loaded() once every control exists; that raises
// OnCreate. With Position ScreenCenter the window is centred on its screen when first shown.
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
    // The window's own style book, consulted first by its controls; none by default.
    TStyleBook *StyleBook() const { return FStyleBook; }
    void SetStyleBook(TStyleBook *book) { FStyleBook = book; }

    // The controls of the description are built: place them and raise OnCreate.
    void Loaded();

Q_SIGNALS:
    void OnCreate(QObject *Sender);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TStyleBook *FStyleBook = nullptr;
    TFormPosition FPosition = TFormPosition::Designed;
    bool FShowHint = true;
    bool FPlaced = false;
};
