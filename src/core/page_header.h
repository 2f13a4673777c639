#pragma once

// The title row of a page with its actions. Below a window width of 576 the actions go
// under the title.
//
//   layout->addWidget(new PageHeader(t(u"admin.app.pms.bookings.title"_s, u"Đặt phòng"_s),
//                                    {newBookingButton, exportButton}));

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FlowLayout;
class QBoxLayout;
class QLabel;

class PageHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStackBelow = 576;

    explicit PageHeader(const QString &title, QList<QWidget *> actions = {},
                        QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    bool isStacked() const { return _stacked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void watchWindow();
    void arrange();

    QLabel *_title;
    QWidget *_actions;
    FlowLayout *_flow;
    QBoxLayout *_box;
    QPointer<QWidget> _window;
    bool _stacked = false;
    bool _arranged = false;
};
