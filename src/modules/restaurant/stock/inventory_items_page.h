#pragma once

// The stock items (ingredients and goods) and their categories. Those who manage inventory add
// and edit items, and add, rename and delete categories; everyone reads an item's stock ledger.
// Items are never deleted: clearing "Đang sử dụng" retires one.
//
//   new InventoryItemsPage(ctx, key, repo);   // route "admin/restaurant/inventory/items"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QLineEdit;
class QVBoxLayout;
class RestaurantRepository;
template<typename T>
class FormDropdown;

// The inline row that adds a category: blanks do nothing; a success clears the field, a
// failure keeps what was typed.
class NewCategoryRow : public QWidget {
    Q_OBJECT
public:
    // `add` throws ApiException when the category was not created.
    using Add = std::function<QCoro::Task<>(QString name)>;

    explicit NewCategoryRow(Add add, QWidget *parent = nullptr);
    ~NewCategoryRow() override;

private:
    QCoro::Task<> _submit(QString name);

    Add _add;
    QLineEdit *_name;
    ActionRunner *_actions;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

class InventoryItemsPage : public QWidget {
    Q_OBJECT
public:
    InventoryItemsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                       QWidget *parent = nullptr);
    ~InventoryItemsPage() override;

private:
    void _load();
    void _showCategories();
    QWidget *_itemsTable(const QList<boost::json::object> &items);
    QWidget *_categoryLines();
    QCoro::Task<> _openItemForm(std::optional<boost::json::object> item);
    QCoro::Task<> _openCategoryForm(boost::json::object category);
    QCoro::Task<> _deleteCategory(boost::json::object category);
    QCoro::Task<> _addCategory(QString name);
    QCoro::Task<> _showLedger(boost::json::object item);
    QString _categoryName(qint64 id) const;
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    QLineEdit *_search = nullptr;
    FormDropdown<qint64> *_categoryFilter = nullptr;
    QString _query;
    qint64 _categoryId = 0;
    // The categories of the answer on screen.
    QList<boost::json::object> _categories;
    ListFrame *_list = nullptr;
    // The category deletes.
    ActionRunner *_actions = nullptr;
    QVBoxLayout *_linesSlot = nullptr;
};

// An item's "ĐVT mua" text: "thùng = 24 chai"; empty without a purchase unit.
QString itemPurchaseUnitText(const boost::json::object &item);
