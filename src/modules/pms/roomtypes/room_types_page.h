#pragma once

// The room inventory of the current hotel: one card per room type that unfolds into the table
// of its rooms with their occupancy and cleaning badges. Permitted staff create, edit and delete
// types and rooms through the two forms, switch a room's cleaning state with one click on its
// badge, open a type's photos and amenities, and import types or rooms from CSV.
//
// Cards unfolded stay unfolded across reloads. A cleaning switch redraws only its badge.

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class ActionRunner;
class ListFrame;
class QVBoxLayout;
class RoomCleaningBadge;
struct WebCell;

class RoomTypesPage : public QWidget {
    Q_OBJECT
public:
    // `pick` (the CSV import's and the content page's file picker) defaults to pickLocalFile.
    RoomTypesPage(ModuleContext ctx, QString key, PmsRepository &repo, PickFileFunction pick = {},
                  QWidget *parent = nullptr);
    ~RoomTypesPage() override;

    const QString &key() const { return _key; }
    // The types offered by both forms: "status" 1 or missing, in server order.
    QList<boost::json::object> activeTypes() const;
    const QSet<qint64> &unfolded() const { return _unfolded; }

    // Starts a load, as after a change.
    void reload();

private:
    using Action = std::function<QCoro::Task<boost::json::value>()>;

    QWidget *_typeCards();
    QWidget *_typeCard(const boost::json::object &type);
    QWidget *_typeHeader(const boost::json::object &type, qint64 id, bool open);
    QWidget *_roomsBody(const boost::json::object &type, qint64 id);
    QWidget *_roomActions(const boost::json::object &room);
    WebCell _statusBadge(const QString &status) const;
    WebCell _cleaningBadge(const boost::json::object &room);
    QWidget *_iconBtn(char32_t glyph, const QColor &fill, const QString &tip, const QString &name,
                      std::function<void()> onPressed);
    void _fold(qint64 id);
    QCoro::Task<> _toggleCleaning(qint64 roomId);
    QCoro::Task<> _delete(QString title, QString message, Action action, QString done);
    QCoro::Task<> _push(QWidget *page);
    QCoro::Task<> _openImport();
    void _start(QCoro::Task<> task);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository &_repo;
    PickFileFunction _pick;

    std::optional<QList<boost::json::object>> _types;
    QString _currency;
    QSet<qint64> _unfolded;

    ListFrame *_list = nullptr;
    // The deletes: one at a time, each until the load after it answered.
    ActionRunner *_writes;
    QVBoxLayout *_cardsLayout = nullptr;
    QHash<qint64, QPointer<QWidget>> _cards;
    QHash<qint64, QPointer<RoomCleaningBadge>> _cleaningBadges;
};
