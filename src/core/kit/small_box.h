#pragma once

// A coloured figure tile: a big value, its label, a faint icon and a link strip at the bottom.
//
//   auto *box = new SmallBox(AppColor::info, QString::number(arrivals),
//                            t(u"admin.app.dashboard.arrivals"_s, u"Khách đến"_s),
//                            {.icon = Glyph::calendar, .footer = u"Xem thêm"_s,
//                             .onTap = [this] { goTo(u"admin/pms/bookings"_s); }});
//
// A widget given as the value inherits the tile's white 34-pixel bold text unless it sets its own.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

struct SmallBoxOptions {
    char32_t icon = 0;
    QString footer;
    std::function<void()> onTap; // none: the strip does not react
};

class SmallBox : public QWidget {
    Q_OBJECT
public:
    SmallBox(QColor color, QWidget *value, const QString &label, SmallBoxOptions options = {},
             QWidget *parent = nullptr);
    SmallBox(QColor color, const QString &value, const QString &label, SmallBoxOptions options = {},
             QWidget *parent = nullptr);

    QColor color() const { return _color; }
    QAbstractButton *footerStrip() const { return _strip; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    char32_t _icon;
    QAbstractButton *_strip;
};
