#pragma once

// The option groups of one menu item (a size, toppings) and the options inside each group
// with what each adds to the item's price. It loads when it opens and after every change; the
// forms and delete questions open over it.
//
//   QPointer dialog = new ItemOptionsDialog(repo, item, this);
//   co_await openAndWait(dialog);          // however it closes, the menu then loads again

#include "core/base/async.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/scrim_dialog.h"

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QVBoxLayout;
class QWidget;
class RestaurantRepository;

class ItemOptionsDialog : public ScrimDialog {
    Q_OBJECT
public:
    ItemOptionsDialog(RestaurantRepository &repo, const boost::json::object &item,
                      QWidget *context);
    ~ItemOptionsDialog() override;

    qint64 itemId() const { return _itemId; }

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_groupCard(const boost::json::object &group);
    QWidget *_optionRow(const boost::json::object &group, const boost::json::object &option);
    QCoro::Task<> _groupForm(std::optional<boost::json::object> group);
    QCoro::Task<> _optionForm(boost::json::object group, std::optional<boost::json::object> option);
    QCoro::Task<> _deleteGroup(boost::json::object group);
    QCoro::Task<> _deleteOption(boost::json::object option);
    QCoro::Task<> _delete(QCoro::Task<boost::json::object> request);
    void _start(QCoro::Task<> task);
    // A form or a delete and the load after it; the buttons that start one stay off meanwhile.
    void _act(std::function<QCoro::Task<>()> step);
    QWidget *_held(QWidget *button);

    PageLifetime _life;
    RestaurantRepository *_repo;
    qint64 _itemId;
    QList<boost::json::object> _groups;
    QStringList _selectionTypes{QStringLiteral("single"), QStringLiteral("multiple")};
    QString _error;
    QVBoxLayout *_content;
    QWidget *_shown = nullptr;
    ActionRunner *_actions;
};
