#pragma once

// The tenant's hotels beside the ones the platform shares with every tenant. Permitted staff
// create, edit and delete their own hotels, choose the default one and assign staff to any
// hotel; shared hotels are read-only but for their staff. Every load of the list also reloads
// the session's hotel selection, so the header's picker follows what changed here.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class FormPage;
class HotelSelection;
class PmsRepository;
class ListFrame;
class QVBoxLayout;
class WebButton;

class HotelsPage : public QWidget {
    Q_OBJECT
public:
    HotelsPage(ModuleContext ctx, QString key, PmsRepository &repo, HotelSelection &selection,
               QWidget *parent = nullptr);
    ~HotelsPage() override;

    const QString &key() const { return _key; }
    void reload();

private:
    QWidget *_body(const QList<boost::json::object> &hotels);
    QWidget *_table(const QList<boost::json::object> &hotels);
    QWidget *_defaultCell(const boost::json::object &hotel, bool shared);
    QWidget *_actions(const boost::json::object &hotel, bool shared);
    QCoro::Task<> _delete(qint64 id);
    QCoro::Task<> _makeDefault(qint64 id);
    QCoro::Task<> _push(FormPage *page);
    void _start(QCoro::Task<> task);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository &_repo;
    HotelSelection &_selection;
    ListFrame *_list = nullptr;
    // The default choice and the deletes: one at a time, each until the load after it answered.
    ActionRunner *_writes;
};
