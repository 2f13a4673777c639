#pragma once

// The frame of a restaurant page that shows one outlet's board: the card "Cơ sở" with the
// outlet drop-down and the page's add button, then the list frame that loads the chosen
// outlet's board and draws its rows as cards one under another.
//
//   _outlets = std::make_unique<OutletBoard>(column, OutletBoardSetup{
//       .load = [this](qint64 outlet) { return _repo->restaurantTables(outlet); },
//       .rowsKey = "areas",
//       .cards = [this](const QList<json::object> &areas) { return _areaCards(areas); },
//       .add = {.label = addText, .name = u"addAreaButton"_s, .onPress = [this] { ... }},
//       .canAdd = _canManage()});
//   _outlets->reload();

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <qcoro/qcorotask.h>
#include <string>

class ListFrame;
class QVBoxLayout;
class QWidget;

// The outlet card's add button: enabled once an outlet is chosen.
struct OutletBoardAdd {
    QString label;
    QString name;
    std::function<void()> onPress;
};

struct OutletBoardSetup {
    // The chosen outlet's board (its answer; a `data` object in it is the board).
    std::function<QCoro::Task<boost::json::object>(qint64 outletId)> load;
    // The board's member holding the rows.
    std::string rowsKey;
    // The cards the rows make, in order, 12 px apart.
    std::function<QList<QWidget *>(const QList<boost::json::object> &rows)> cards;
    OutletBoardAdd add;
    // Whether the add button is there at all.
    bool canAdd = false;
    // A board without `current_outlet` keeps the outlet the person picked; otherwise the outlet
    // is always the board's (none when it names none).
    bool keepPicked = false;
};

class OutletBoard {
public:
    // Adds the outlet card and the list frame to `column`; `reload` loads the first board.
    OutletBoard(QVBoxLayout *column, OutletBoardSetup setup);
    OutletBoard(const OutletBoard &) = delete;
    OutletBoard &operator=(const OutletBoard &) = delete;

    qint64 outletId() const { return _outletId; }
    // The board on screen (empty before the first answer).
    const boost::json::object &board() const { return _board; }
    ListFrame *list() const { return _list; }
    // Loads the chosen outlet's board again.
    void reload();

private:
    QWidget *_outletCard();

    OutletBoardSetup _setup;
    boost::json::object _board;
    qint64 _outletId = 0;
    // Set once the person picked an outlet.
    bool _picked = false;
    ListFrame *_list = nullptr;
    QVBoxLayout *_slot = nullptr;
};
