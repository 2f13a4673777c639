#pragma once

// The booking engine's promotions tab: the hotel's automatic promotions and its promo codes,
// each in a card with a table, with their add, edit and delete for managers. Shared codes are
// shown and never changed here. Both lists load together, and again after every write.

#include "core/base/async.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class DialogEnd;
class ListFrame;
class PmsRepository;

class PromotionsTab : public QWidget {
    Q_OBJECT
public:
    PromotionsTab(PmsRepository &repo, bool canManage, QWidget *parent = nullptr);
    ~PromotionsTab() override;

    // A delete runs, or the reload after it.
    bool busy() const;

private:
    using Write = std::function<QCoro::Task<boost::json::value>()>;

    // A write and the reload after it.
    QCoro::Task<> _run(Write action, QString successText);
    // After a form closed: the reload when it may have changed the lists.
    QCoro::Task<> _afterForm(DialogEnd end, QString successText);
    void _start(QCoro::Task<> task);
    QWidget *_body();

    QList<boost::json::object> _promos() const;
    QList<boost::json::object> _types() const;
    QList<boost::json::object> _roomTypes() const;
    QList<boost::json::object> _ratePlans() const;
    boost::json::object _typeCfg(const QString &type) const;
    QWidget *_typeBadge(const QString &type) const;
    QWidget *_statusBadge(const boost::json::value &active) const;
    QString _condition(const boost::json::object &promotion) const;

    QWidget *_promotionsCard();
    QWidget *_codesCard();
    QWidget *_rowButtons(std::function<void()> edit, std::function<void()> remove,
                         const QString &what);
    QCoro::Task<> _deletePromo(boost::json::object promotion);
    QCoro::Task<> _deleteCode(boost::json::object code);

    // The forms (promotion_form.cpp, promo_code_form.cpp); none for a new record.
    QCoro::Task<> _promoForm(std::optional<boost::json::object> promotion);
    QCoro::Task<> _codeForm(std::optional<boost::json::object> code);

    PageLifetime _life;
    PmsRepository *_repo;
    bool _canManage;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    QList<boost::json::object> _codes;
    ActionRunner *_actions;

    ListFrame *_list = nullptr;
};
