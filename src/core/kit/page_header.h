#pragma once

// The title row of every page with its actions, its title in the one page-title type and at the
// one left edge (kPageMargin from the page's). Below a window width of 576 the actions go under
// the title.
//
//   layout->addWidget(new PageHeader(t(u"admin.app.pms.bookings.title"_s, u"Đặt phòng"_s),
//                                    {newBookingButton, exportButton}));

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class FlowLayout;
class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class WebButton;

class PageHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStackBelow = 576;

    explicit PageHeader(const QString &title, QList<QWidget *> actions = {},
                        QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    bool isStacked() const { return _stacked; }
    // Shown right after the title (a count, a note); in the narrow form, under it.
    void addAside(QWidget *aside);
    // For a page whose content reaches its edges (a tab frame): the header keeps the page's
    // margin of kPageMargin itself, so that its title starts where every other page's does.
    void setInset(bool inset);

    static constexpr int kPageMargin = 16;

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
    bool _inset = false;
    int _asides = 0;
};

// The icon-only "Tải lại" button among a page's header actions.
WebButton *reloadButton(std::function<void()> reload);

// A flat blue link led by the round arrow ("Xem tất cả", "Xem PMS Dashboard").
QPushButton *arrowLink(const QString &text);

// A frameless scroll area over a page's content, both in the page colour.
QScrollArea *pageScroll(QWidget *content);
