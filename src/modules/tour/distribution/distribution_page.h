#pragma once

// The keys outside sales partners call the inbound tour API with: listed by prefix only,
// created (the full key shows once, on this page, until it closes) and revoked. Opens the
// distribution hub as a full page.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QVBoxLayout;
struct WebCell;

class DistributionPage : public QWidget {
    Q_OBJECT
public:
    DistributionPage(ModuleContext ctx, QString key, TourRepository &repo,
                     QWidget *parent = nullptr);
    ~DistributionPage() override;

    // A row's scopes: a list of texts, or a text holding one; anything else gives none.
    static QStringList _scopeList(const boost::json::value &value);
    static WebCell _statusBadge(const QString &status);

private:
    using Rows = QList<boost::json::object>;

    void _showNewKey();
    QWidget *_table(const Rows &keys);
    QWidget *_newKeyCard();
    QCoro::Task<> _createDialog();
    QCoro::Task<> _revoke(boost::json::object row);
    QCoro::Task<> _openHub();

    PageLifetime _life;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QStringList _scopes;
    // The full key of the last create: held only here and put on the clipboard on request.
    std::optional<QString> _newKey;
    QString _newKeyPartner;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
    QWidget *_keyCard = nullptr;
};
