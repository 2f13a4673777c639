#pragma once

// The transport bookings, filtered on the server by the statuses it names. Staff open a
// booking's detail, and with their rights create, edit and delete bookings. The form's choices
// are fetched before it opens; loads are numbered, so a quick filter change never shows one
// status's rows under another.
//
//   new transport::TransportBookingsPage(ctx, repos.transport);
//
// Named "transportBookingsPage": the filter "transportStatusFilter", the add button
// "transportAddButton", the table "transportTable" with the row buttons "transportViewButton",
// "transportEditButton" and "transportDeleteButton".

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

struct WebCell;

class ActionRunner;
class ListFrame;
class QToolButton;
class TransportRepository;
class WebButton;
template<typename T>
class FormDropdown;

namespace transport {

class TransportBookingsPage : public QWidget {
    Q_OBJECT
public:
    TransportBookingsPage(ModuleContext ctx, TransportRepository &repo, QWidget *parent = nullptr);
    ~TransportBookingsPage() override;

    static QColor _statusColor(const QString &status);

private:
    void _reload();
    void _refreshHeader();
    QToolButton *_held(QToolButton *button);
    QWidget *_table(const QList<boost::json::object> &bookings);
    WebCell _rowActions(const QList<boost::json::object> &rows, qsizetype at);
    QCoro::Task<> _form(std::optional<boost::json::object> row);
    QCoro::Task<> _detail(qint64 id);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    TransportRepository *_repo;
    std::optional<boost::json::object> _answer;
    QStringList _statuses;
    QString _filter;
    // The forms, the detail and the delete: one at a time.
    ActionRunner *_actions;

    FormDropdown<QString> *_filterBox;
    WebButton *_add;
    ListFrame *_list;
};

} // namespace transport
