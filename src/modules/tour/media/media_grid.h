#pragma once

// The thumbnails of the tour image library, painted: columns from the width (one per 180,
// within 2 and 8), square tiles in the server's order, each picture covering its tile with
// rounded corners, its name along the bottom and, where deleting is allowed, a dark delete
// badge in the top right corner. Pictures are fetched and decoded at tile size only for tiles
// near the view, never while painting, and those far from it are let go again.
//
//   auto *grid = new MediaGrid(ServerImageLoader::shared());
//   grid->setDeletable(canManage);
//   grid->setItems(items);                                // maps with "id", "url", "name"
//   connect(grid, &MediaGrid::deleteRequested, this, [this](int i) { ... });
//
// The keyboard moves a current tile with the arrows, Home and End; Delete asks to delete it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QWidget>

class QPainter;
#include <boost/json/object.hpp>

class ServerImageLoader;

class MediaGrid : public QWidget {
    Q_OBJECT
    // How many tiles it shows, for whatever reads lists by their rows.
    Q_PROPERTY(int count READ count)
public:
    static constexpr int kTileWidth = 180;
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 8;

    explicit MediaGrid(ServerImageLoader &loader, QWidget *parent = nullptr);
    ~MediaGrid() override;

    void setItems(const QList<boost::json::object> &items);
    void setDeletable(bool deletable);

    static int columnsFor(int width);
    int columns() const { return columnsFor(width()); }
    int tileSize() const;
    int count() const { return int(_tiles.size()); }
    QRect tileRect(int index) const;
    QRect deleteRect(int index) const;
    QString nameAt(int index) const;
    int currentIndex() const { return _current; }

    // What tests and the benchmark read: tiles whose picture is shown, is broken, is on its way.
    int shownCount() const;
    bool isBroken(int index) const;
    bool isShown(int index) const;
    // The colour the name of the tile at `index` is drawn in; invalid before it is drawn.
    QColor captionColorAt(int index) const;
    int loadingCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void deleteRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class State : quint8 { Idle, Loading, Shown, Broken };
    struct Tile {
        QString name;
        QUrl url;
        State state = State::Idle;
        quint64 ticket = 0;
        quint64 generation = 0; // of the fetch under way
        QImage picture;         // rounded, at tile size
        QImage caption;         // the name: white with its shadow over a picture, dark text
                                // over the grey tile of a missing one
        bool captionOnPicture = false;
    };

    void _scheduleNearView();
    void _nearView();
    QRect _viewRect() const;
    void _arrived(int index, quint64 generation, const QImage &image);
    void _release(Tile &tile);
    QImage _captionFor(const QString &name, int width, bool onPicture) const;
    // The waiting and broken tiles drawn once per tile size, so that painting only copies them.
    void _prepareTiles(int side);
    void _paintEmptyTile(QPainter &p, const QRectF &box, bool broken) const;
    void _setCurrent(int index);
    int _tileAt(const QPoint &pos) const;

    ServerImageLoader *_loader;
    QList<Tile> _tiles;
    bool _deletable = false;
    bool _nearViewQueued = false;
    int _current = -1;
    quint64 _generation = 0;
    int _pictureSide = 0; // the device pixels pictures are decoded at
    QPixmap _badge;
    QImage _waitingTile;
    QImage _brokenTile;
};
