#pragma once

// The booking engine's photos tab: the hotel's gallery (upload, edit, select, bulk changes,
// order), each room type's photos and the three branding images, all from one overview that
// is loaded again after every change. Each one-click write runs on the tab's action runner under
// a busy key; from the press until the reload after it every button of the tab but "Bỏ chọn" is
// disabled.

#include "core/base/async.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class DialogEnd;
class PhotoCard;
class PmsRepository;
class QProgressBar;
class SavingDialog;

class BookingPhotosTab : public QWidget {
    Q_OBJECT
public:
    BookingPhotosTab(PmsRepository &repo, bool canManage, QWidget *parent = nullptr);
    ~BookingPhotosTab() override;

    const std::optional<QString> &busy() const { return _busy; }
    const QList<qint64> &selected() const { return _selected; }
    bool sorting() const { return _sorting; }
    const QList<qint64> &order() const { return _order; }

private:
    using Write = std::function<QCoro::Task<boost::json::value>()>;

    QCoro::Task<> _load();
    QCoro::Task<bool> _run(QString busyKey, Write action, QString success);
    // After a dialog that saved itself: `success`, and the tab loads again.
    QCoro::Task<> _afterDialog(DialogEnd end, QString success);
    void _setBusy(std::optional<QString> key);
    void _refreshBusy();
    // Draws the answer on hand again, after the tab's own change.
    void _render();
    QWidget *_view();
    void _start(QCoro::Task<> task);

    QList<boost::json::object> _photos() const;
    QList<boost::json::object> _rooms() const;
    QList<boost::json::object> _tags() const;

    // Gallery (booking_photos_tab.cpp).
    QWidget *_galleryCard();
    void _refreshGalleryActions();
    QWidget *_photoCard(const boost::json::object &photo);
    void _toggleSelected(qint64 id, bool on);
    void _refreshSelection();
    QCoro::Task<> _uploadPhotos();

    // Edit, selection and bulk changes (booking_photos_edit.cpp).
    QCoro::Task<> _edit(boost::json::object photo);
    // A chip pressed counts as input of `dialog` (the frame does not watch chips).
    QWidget *_tagChips(std::shared_ptr<QList<QString>> set, SavingDialog *dialog);
    QWidget *_roomChips(std::shared_ptr<QList<qint64>> set, SavingDialog *dialog);
    QCoro::Task<> _bulkDialog();
    // Asks `question`, deletes `ids` and drops them from the selection, also when they may have
    // gone without an answer: the reload shows which are left, to be chosen again.
    void _deletePhotos(QList<qint64> ids, QString question);
    QCoro::Task<> _deleteSteps(QList<qint64> ids, QString question);

    // Ordering (booking_photos_order.cpp).
    void _startSort();
    void _cancelSort();
    QWidget *_sortList();
    QCoro::Task<> _saveOrder();

    // Room type photos and the gallery chooser (booking_photos_rooms.cpp).
    QWidget *_roomsCard();
    QCoro::Task<> _assignRoom(boost::json::object roomType);
    QCoro::Task<> _addToRoom(std::shared_ptr<QList<boost::json::object>> working,
                             std::function<void()> refill, QString title, QPointer<QWidget> over);
    // The chosen ids in their order; none when cancelled. `over` is the window it opens over.
    QCoro::Task<std::optional<QList<qint64>>> _choosePhotos(QList<qint64> initial, bool multiple,
                                                            QString title, QWidget *over);

    // Branding images (booking_photos_branding.cpp).
    QWidget *_brandingCard();
    QWidget *_brandTile(const QString &type, const QString &label,
                        const boost::json::object &entry);
    QCoro::Task<> _uploadBranding(QString type);
    QCoro::Task<> _brandingFromGallery(QString type, QString label);
    QCoro::Task<> _clearBranding(QString type, QString label);

    PageLifetime _life;
    PmsRepository *_repo;
    bool _canManage;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    std::optional<QString> _busy;
    // Every one-click write, from the press through its question and the reload after it.
    ActionRunner *_actions = nullptr;
    QList<qint64> _selected;
    bool _sorting = false;
    QList<qint64> _order;

    QProgressBar *_progress = nullptr;
    AnswerFrame *_frame = nullptr;
    QPointer<QWidget> _galleryActions;
    QHash<qint64, QPointer<PhotoCard>> _cards;
};
