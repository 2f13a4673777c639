#pragma once

// A white card with a coloured top edge, an optional title row and a body.
//
//   auto *card = new WebCard(form, {.title = t(u"admin.app.booking.khach"_s, u"Khách"_s),
//                                   .icon = Glyph::user,
//                                   .actions = {editButton}});
//   new WebCard(table, {.accent = AppColor::border, .padding = {}});   // tables: no padding
//
// Without a title there is no title row, and actions are not shown (they are deleted).
//
// Every button on the card says which card it acts on, as a table row's buttons say their row
// ("Sửa: Tầng 1"): by the title, or by `name` for a card that draws its own heading in its body.
// A row or card inside it names its own buttons.
//
//   new WebCard(body, {.name = pipelineName});   // "Sửa: Bán phòng đoàn"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include "core/kit/app_theme.h"

class QLabel;

struct WebCardOptions {
    QString title;
    char32_t icon = 0;
    QColor accent = AppColor::primary;
    QList<QWidget *> actions;
    QMargins padding{16, 16, 16, 16};
    QString name; // what its buttons name it by when it has no title
};

class WebCard : public QWidget {
    Q_OBJECT
public:
    explicit WebCard(QWidget *child, WebCardOptions options = {}, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    // The title row; null without a title.
    QWidget *titleRow() const { return _titleRow; }
    QColor accent() const { return _accent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_child;
    QWidget *_titleRow = nullptr;
    QColor _accent;
};
