#pragma once

// A search field for contacts with its suggestions in a list under it. Every change of the text
// asks the search at once; an answer to an earlier text is dropped. Down moves into the list;
// Enter or a click picks a suggestion, which the field then shows.

#include "core/base/async.h"
#include "core/base/latest_load.h"

#include <QList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class ContactSearchField : public QWidget {
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<QList<boost::json::object>>(QString)>;
    using OnPick = std::function<void(const boost::json::object &)>;

    ContactSearchField(const QString &hint, Search search, OnPick onPick,
                       QWidget *parent = nullptr);
    ~ContactSearchField() override;

    QLineEdit *field() const { return _field; }
    QListWidget *suggestions() const { return _list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> _ask(QString text);
    void _show(const QList<boost::json::object> &rows);
    void _pick(QListWidgetItem *item);

    PageLifetime _life;
    Search _search;
    OnPick _onPick;
    QLineEdit *_field;
    QListWidget *_list;
    QList<boost::json::object> _rows;
    LatestLoad _loads;
    bool _picking = false;
};
