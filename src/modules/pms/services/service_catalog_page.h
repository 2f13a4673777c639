#pragma once

// The current hotel's price list of chargeable services, grouped in categories: categories on
// one side, the items of each category on the other (side by side from 1000 of width, 5 to 7,
// stacked below). Permitted staff add categories and items inline, edit them in dialogs and
// delete them after a question; every change is followed by a fresh load.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class PmsRepository;
class QLineEdit;
class ListFrame;
struct ListPage;
class QVBoxLayout;
class WebButton;

class ServiceCatalogPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideFrom = 1000;
    // The free unit's marker among the unit choices.
    static inline const QString kOtherUnit = QStringLiteral("__other__");

    ServiceCatalogPage(ModuleContext ctx, QString key, PmsRepository &repo,
                       QWidget *parent = nullptr);
    ~ServiceCatalogPage() override;

    const QString &key() const { return _key; }

    // The twelve stored unit keys and their labels, in the order of the unit choice.
    static QList<std::pair<QString, QString>> _unitLabels();
    // A unit as the table shows it: its label, a free text itself, "-" when empty.
    static QString unitText(const QString &unit);
    // A typed price read as money; none unless it is a finite amount of at least 0.
    static std::optional<double> readPrice(const QString &text);
    // The sign after an amount: the code in capitals, "₫" for VND or no code.
    static QString currencySign(const QString &code);
    // The item body, keys in the server's order; `unit_other` only with the free unit.
    static boost::json::object itemBody(std::optional<qint64> categoryId, const QString &name,
                                        boost::json::value price, const QString &unit,
                                        const QString &freeUnit);

    void reload();

private:
    using Action = std::function<QCoro::Task<boost::json::value>()>;

    void _showCatalog(const ListPage &shown);
    QWidget *_columns();
    void _keepFields();
    QWidget *_addCategoryCard();
    QWidget *_categoriesCard();
    QWidget *_addItemCard();
    QWidget *_itemsCard(const boost::json::object &category);
    QWidget *_rowButtons(const QString &name, std::function<void()> onEdit,
                         std::function<void()> onDelete);
    QCoro::Task<> _addCategory();
    QCoro::Task<> _addItem();
    QCoro::Task<> _editCategory(boost::json::object category);
    QCoro::Task<> _editItem(boost::json::object item);
    QCoro::Task<> _delete(QString title, QString question, Action action, QString done);
    // The write, then the load it awaits; true when the write went through.
    void _start(QCoro::Task<> task);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository &_repo;

    std::optional<QList<boost::json::object>> _categories;
    QString _currency;
    std::optional<qint64> _selectedCategory;
    QString _chosenUnit;
    // The adds and deletes: one at a time, each until the load after it answered.
    ActionRunner *_actions;

    // The page's own fields: they outlive every redraw of the cards.
    QLineEdit *_newCategoryName;
    QLineEdit *_newCategorySort;
    QLineEdit *_newItemName;
    QLineEdit *_newItemPrice;
    QLineEdit *_freeUnit;

    ListFrame *_list = nullptr;
    QPointer<WebButton> _addCategoryButton;
    QPointer<WebButton> _addItemButton;
};
