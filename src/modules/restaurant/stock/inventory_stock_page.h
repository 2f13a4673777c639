#pragma once

// The stock of one outlet: its value, the items at or below their minimum, the lots about to
// expire and each item's quantity, average cost and value, with the item's ledger. Filters wait
// for "Lọc" or Enter.
//
//   new InventoryStockPage(key, repo);   // route "admin/restaurant/inventory/stock"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"

#include "core/kit/web_table.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ListFrame;
class QCheckBox;
class QLineEdit;
class RestaurantRepository;
struct ListPage;
template<typename T>
class FormDropdown;

class InventoryStockPage : public QWidget {
    Q_OBJECT
public:
    InventoryStockPage(QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~InventoryStockPage() override;

private:
    void _load();
    void _showFilters();
    QWidget *_content();
    QWidget *_statCard(const QString &label, const QString &value, const QColor &color,
                       char32_t icon);
    QWidget *_lotsTable();
    QWidget *_stockTable();
    QList<WebRow> _stockRows();
    QCoro::Task<> _showLedger(boost::json::object row);

    PageLifetime _life;
    QString _key;
    RestaurantRepository *_repo;
    FormDropdown<qint64> *_outletBox = nullptr;
    FormDropdown<qint64> *_categoryBox = nullptr;
    QLineEdit *_search = nullptr;
    QCheckBox *_lowOnly = nullptr;
    // The answer on screen.
    boost::json::object _answer; // without its rows
    QList<boost::json::object> _rows;
    qint64 _outletId = 0;
    // The outlet of the stock on screen, which a ledger asks for.
    qint64 _shownOutletId = 0;
    qint64 _categoryId = 0;
    QString _query;
    ListFrame *_list = nullptr;
    QPointer<WebTable> _table;
};

// Low when the row has a minimum above 0 and its quantity is at or below it.
bool stockRowLow(const boost::json::object &row);
// The row's quantity times its average cost, rounded to a whole amount.
double stockRowValue(const boost::json::object &row);
