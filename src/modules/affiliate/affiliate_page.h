#pragma once

// The referral programme: the request to join, or the partner's figures, referral links and
// PayPal address; and the customers the tenant referred.
//
//   new AffiliatePage(ctx, u"admin/affiliate/leads"_s, repos.affiliate, 1);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AffiliateRepository;
class ListFrame;
class QLineEdit;
class QTabBar;

class AffiliatePage : public QWidget {
    Q_OBJECT
public:
    AffiliatePage(ModuleContext ctx, QString key, AffiliateRepository &repo, int initialTab = 0,
                  QWidget *parent = nullptr);
    ~AffiliatePage() override;

    static QString _partnerStatusLabel(const QString &status);
    static QColor _partnerStatusColor(const QString &status);
    static QString _refStatusLabel(const QString &status);
    static QColor _refStatusColor(const QString &status);

    QTabBar *tabBar() const { return _bar; }

private:
    boost::json::object _partner() const;
    bool _joined() const;
    QWidget *_tabContent();
    QCoro::Task<> _join();
    QCoro::Task<> _savePaypal();
    QCoro::Task<> _showLeadForm();
    QWidget *_programTab();
    QWidget *_leadsTab();
    QWidget *_referralsTable();
    void _notice(const QString &text);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    AffiliateRepository *_repo;
    ActionRunner *_actions;
    QTabBar *_bar = nullptr;
    ListFrame *_list = nullptr;
    // Kept across redraws: a typed address stays until the next load overwrites it.
    QLineEdit *_paypal = nullptr;

    int _tab = 0;
    // The answer on screen.
    boost::json::object _program;
};
