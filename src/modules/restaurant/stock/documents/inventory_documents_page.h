#pragma once

// The stock documents: purchase orders, goods receipts, transfers between stores, waste and
// stock counts. Everyone lists them (filtered only when "Lọc" or Enter asks) and opens one;
// those who manage inventory write them and move them on, as far as the server allows.
//
//   new InventoryDocumentsPage(ctx, key, repo);   // route "admin/restaurant/inventory/documents"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/stock/documents/document_labels.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QLineEdit;
class QMenu;
struct ListPage;
class QVBoxLayout;
class RestaurantRepository;
template<typename T>
class FormDropdown;

// How the document form opens: exactly one of the three is set.
struct DocFormMode {
    QString createType;
    qint64 editId = 0;
    qint64 receiveFromPo = 0;
};

class InventoryDocumentsPage : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<boost::json::object>()>;

    InventoryDocumentsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                           QWidget *parent = nullptr);
    ~InventoryDocumentsPage() override;

private:
    void _load();
    void _showFilters();
    QWidget *_table(const ListPage &shown);
    void _fillCreateMenu();
    // A step that writes, then the list loaded again.
    QCoro::Task<> _run(Action action);
    void _toast(const QString &text, bool error = false);
    QCoro::Task<> _showDoc(qint64 id);
    QCoro::Task<> _openForm(DocFormMode mode);
    QCoro::Task<> _docFormDialog(boost::json::object data, std::optional<qint64> editId);
    // Asks before a step the document cannot take back.
    QCoro::Task<> _confirmAndRun(QString title, QString question, Action action);
    DocLabels _typeLabels() const;
    DocLabels _statusLabels() const;
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    QString _typeFilter;
    QString _statusFilter;
    qint64 _storeFilter = 0;
    QString _from;
    QString _to;
    QString _search;
    // The answer on screen: its labels, stores and suppliers.
    boost::json::object _data;
    // Opening a document or a form and every step it leads to, one at a time: the buttons that
    // start one stay off until its write and the reload after it answered.
    ActionRunner *_actions = nullptr;
    ListFrame *_list = nullptr;
    QMenu *_createMenu = nullptr;
    FormDropdown<QString> *_typeBox = nullptr;
    FormDropdown<QString> *_statusBox = nullptr;
    FormDropdown<qint64> *_storeBox = nullptr;
};
