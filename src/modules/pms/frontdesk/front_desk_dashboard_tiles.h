#pragma once

// The dashboard's figure tiles in rows: four to a row from 900 of available width, otherwise
// two, 16 apart both ways, all of one width.

#include <QList>
#include <QWidget>

class FrontDeskDashboardTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFourFrom = 900;
    static constexpr int kGap = 16;

    explicit FrontDeskDashboardTiles(QList<QWidget *> tiles, QWidget *parent = nullptr);

    static int columnsFor(int width) { return width >= kFourFrom ? 4 : 2; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the tiles for `width` when `apply`; yields the height they take.
    int _arrange(int width, bool apply) const;

    QList<QWidget *> _tiles;
    int _columns = 0;
};
