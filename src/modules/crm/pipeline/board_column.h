#pragma once

// The lead board's stage column and its painted cards. The cards are painted, not built as
// widgets, so a board of thousands of leads draws at once; each card is still one item of the
// accessibility tree and reachable by keyboard (arrows move, Enter opens, the menu key or
// Shift+F10 opens the move menu).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

class QDrag;
class QMenu;
class QLabel;
class QScrollArea;
class WebButton;

// The data type a dragged card carries: the lead map as JSON text, beside the token of the
// board it came from. A board takes only drags that carry its own token, so drops from other
// programs (and other boards) are refused.
inline constexpr char kBoardLeadMime[] = "application/x-palora-board-lead+json";
inline constexpr char kBoardTokenMime[] = "application/x-palora-board-token";

struct BoardActions {
    std::function<void(const boost::json::object &lead)> open;
    // The move menu of `lead`, opened at `globalPos`.
    std::function<void(const boost::json::object &lead, QPoint globalPos)> menu;
    std::function<void(const boost::json::object &lead, const boost::json::object &stage)> drop;
    std::function<void(qint64 stageId)> add;
};

// One lead card's painted content.
struct BoardCard {
    boost::json::object lead;
    QString identity; // "lead-<id>"
    QString name;
    QString company;
    QString value;
    QString assignee;
    QString followUp;
    // The lines as painted, cut to the card's width once when the board arrives.
    QString shownName;
    QString shownCompany;
    QString shownAssignee;
    struct Tag {
        QString name;
        QColor color;
        QRect rect; // relative to the card
    };
    QList<Tag> tags;
    int top = 0;
    int height = 0;
    QString accessibleText() const;
};

// The painted list of one stage's cards.
class BoardCardList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 268;
    static constexpr int kCardGap = 8;

    BoardCardList(const BoardActions *actions, QWidget *parent = nullptr);

    void setLeads(QList<boost::json::object> leads, bool canEdit);
    const QList<BoardCard> &cards() const { return _cards; }
    int current() const { return _current; }
    void setCurrent(int index);
    // The card's rectangle in this widget.
    QRect cardRect(int index) const;
    // The "more" button's rectangle in this widget; empty without the edit right.
    QRect menuRect(int index) const;
    int cardAt(QPoint pos) const;
    // Opens the card's move menu at its button, as Shift+F10 does.
    void openMenu(int index);
    // The move menu while it is open for the card at `index`; null otherwise.
    QMenu *openedMenu(int index) const;
    // The lead now being dragged ("lead-<id>"), empty when none.
    const QString &draggingIdentity() const { return _dragging; }
    quint64 generation() const { return _generation; }
    // The card as the drag shows it.
    QPixmap cardPixmap(int index, qreal opacity) const;
    const QByteArray &boardToken() const { return _boardToken; }
    void setBoardToken(QByteArray token) { _boardToken = std::move(token); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Just before the toolkit's drag takes over (tests look at the drag here).
    void dragStarted(QDrag *drag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _paintCard(QPainter &painter, const BoardCard &card, QPoint at, bool focused) const;
    void _startDrag(int index, QPoint grab);
    void _openMenu(int index, QPoint globalPos);
    void _reveal(int index);

    const BoardActions *_actions;
    QList<BoardCard> _cards;
    bool _canEdit = false;
    int _height = 0;
    int _current = -1;
    int _pressed = -1;
    QPoint _pressAt;
    QString _dragging;
    quint64 _generation = 0;
    QByteArray _boardToken;
    QPointer<QMenu> _menu; // the move menu last opened, and the card it was opened from
    int _menuCard = -1;
};

// One stage: header with name, count and sum (and the add button), then its cards scrolling on
// their own. It takes dragged cards of its own board whose lead stands in another stage.
class BoardColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 292;

    BoardColumn(const BoardActions *actions, QByteArray boardToken, QWidget *parent = nullptr);

    void setStage(const boost::json::object &stage, bool canEdit, bool canCreate);
    const boost::json::object &stage() const { return _stage; }
    bool lit() const { return _lit; }
    QColor accent() const { return _accent; }
    BoardCardList *cards() const { return _cards; }
    QScrollArea *scroller() const { return _scroll; }
    // The lead a drag with `mime` carries, when this column takes it.
    std::optional<boost::json::object> acceptedLead(const class QMimeData *mime) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void _setLit(bool lit);

    const BoardActions *_actions;
    QByteArray _boardToken;
    boost::json::object _stage;
    QColor _accent;
    bool _lit = false;
    QLabel *_name;
    QLabel *_summary;
    WebButton *_add = nullptr;
    QScrollArea *_scroll;
    BoardCardList *_cards;
    QLabel *_empty;
};

void installBoardAccessibility();
