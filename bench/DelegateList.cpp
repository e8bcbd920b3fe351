/*
 * Shows the same kind of list as the main window using Qt's model and view classes, where rows are
 * painted on demand and no widgets exist per item. The model holds nothing but a row count, the
 * delegate draws a row's name, pictures and caption, and the window joins them with buttons and
 * status lines. Adding and removing go through the model, whose begin and end calls keep the view
 * informed, and the count line is then rewritten from the model.
 */
#include "DelegateList.h"

#include "Parts.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
// Each picture scaled once to the size it is drawn at, as a careful delegate keeps it.
QPixmap Picture(const QString &name, const QSize &box, qreal ratio)
{
    const QImage image(QStringLiteral(":/templates/") + name);
    // Scaling to device pixels keeps the picture sharp: a square picture for a 20 by 20 box at
    // ratio 2 becomes 80 / 2 = 40 pixels wide, and the ratio set below makes it draw at 20 again.
    QPixmap scaled = QPixmap::fromImage(image.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

class TRowDelegate : public QStyledItemDelegate
{
public:
    explicit TRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        using namespace ItemGeometry;
        const QRect row = option.rect;
        const int width = row.width();
        const qreal ratio = painter->device()->devicePixelRatioF();
        // The pictures are made at the first paint and again only when the device pixel ratio
        // changes, for instance on moving to another screen.
        if (FDiskette.isNull() || FRatio != ratio) {
            FRatio = ratio;
            FDiskette = Picture(QStringLiteral("save_diskette_floppy_disk.png"), DisketteRect().size(), ratio);
            FFolder = Picture(QStringLiteral("folder.png"), FolderRect(width).size(), ratio);
        }
        // The highlight goes first, since the text and pictures are painted over it.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(row, option.palette.highlight());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(NameRect(width).translated(row.topLeft()), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        auto drawCentred = [&](const QPixmap &pixmap, const QRect &box) {
            // The pixmap's size is in device pixels, so it is divided by the ratio before being
            // centred in a box measured in logical units. A picture narrower than its box keeps
            // its shape.
            QRect target(QPoint(), pixmap.size() / pixmap.devicePixelRatio());
            target.moveCenter(box.translated(row.topLeft()).center());
            painter->drawPixmap(target, pixmap);
        };
        drawCentred(FDiskette, DisketteRect());
        drawCentred(FFolder, FolderRect(width));
        const QRect strip(kMarginX, kStripTop, width - 2 * kMarginX, kStripHeight);
        painter->drawText(strip.translated(row.topLeft()), Qt::AlignCenter, QStringLiteral("Click me!"));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), ItemGeometry::kHeight);
    }

private:
    // Mutable because paint is const yet has to fill this cache.
    mutable QPixmap FDiskette;
    mutable QPixmap FFolder;
    mutable qreal FRatio = 0;
};
} // namespace

// Rows are only a count: row k shows the name MyLBitem<k+1>.
class TDelegateModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A valid parent means a question about a row's children, and a flat list has none.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : FRows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // The name follows the position, not the row's history: remove the first of three rows and
        // the remaining two show MyLBitem1 and MyLBitem2.
        return QStringLiteral("MyLBitem") + QString::number(index.row() + 1);
    }
    void Append(int rows)
    {
        // The last index is inclusive: adding 2 rows to 4 announces 4 to 5. So rows must be at
        // least 1. The count may change only between the begin and end calls, or the view and
        // model disagree.
        beginInsertRows(QModelIndex(), FRows, FRows + rows - 1);
        FRows += rows;
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        --FRows;
        endRemoveRows();
    }
    int Rows() const { return FRows; }

private:
    int FRows = 0;
};

// The buttons take FPanel as their parent, so it must be initialised before them, and members are
// initialised in the order of their declaration.
TDelegateWindow::TDelegateWindow()
    : FModel(new TDelegateModel(this))
    , FPanel(new QWidget(this))
    , FAdd(new QPushButton(QStringLiteral("Btn_Add_Items"), FPanel))
    , FRemove(new QPushButton(QStringLiteral("Btn_Remove_Item"), FPanel))
    , FCount(new QLabel(this))
    , FStatus(new QLabel(QStringLiteral("nothing selected"), this))
    , FList(new QListView(this))
{
    setWindowTitle(QStringLiteral("Form2"));
    auto *caption = new QLabel(QStringLiteral("Label1"), FPanel);
    caption->setGeometry(8, 13, 112, 17);
    FAdd->setGeometry(120, 8, 89, 22);
    FRemove->setGeometry(216, 8, 105, 22);
    QFont bold = FCount->font();
    bold.setBold(true);
    FCount->setFont(bold);
    FCount->setText(QStringLiteral("ListBox Item(s): 0"));
    FList->setModel(FModel);
    FList->setItemDelegate(new TRowDelegate(FList));
    // Lets the view measure one row and use that size for all, which holds because sizeHint gives
    // every row the same height.
    FList->setUniformItemSizes(true);
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QObject::connect(FAdd, &QPushButton::clicked, this, [this] { AddRows(2); });
    QObject::connect(FRemove, &QPushButton::clicked, this, [this] {
        const QModelIndex current = FList->currentIndex();
        if (!current.isValid())
            return;
        FModel->Remove(current.row());
        // When the current row goes, the view makes a neighbour current. Clearing it afterwards
        // leaves nothing selected, as the status line then says.
        FList->setCurrentIndex(QModelIndex());
        FCount->setText(QStringLiteral("ListBox Item(s): ") + QString::number(FModel->Rows()));
        FStatus->setText(QStringLiteral("nothing selected"));
    });
    resize(349, 416);
}

// The model and widgets all descend from this window, so Qt deletes them with it.
TDelegateWindow::~TDelegateWindow() = default;

void TDelegateWindow::AddRows(int rows)
{
    FModel->Append(rows);
    FCount->setText(QStringLiteral("ListBox Item(s): ") + QString::number(FModel->Rows()));
}

int TDelegateWindow::Count() const
{
    return FModel->Rows();
}

void TDelegateWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The main window's strips: panel, count line and status line on top, the list below.
    const int w = width();
    FPanel->setGeometry(0, 0, w, 41);
    FCount->setGeometry(0, 41, w, 32);
    FStatus->setGeometry(0, 73, w, 32);
    // The strips above take 41 + 32 + 32 = 105, which leaves the list 311 at the initial height of
    // 416.
    FList->setGeometry(0, 105, w, height() - 105);
}
