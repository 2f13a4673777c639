#pragma once

// One hotel booking as the front desk sees it: dates, money, extra charges, timeline and the
// guest, with the status actions, charges, invoice, registration card and edit. Pushed with
// pushPage or shown in a dialog; it closes whatever holds it with true when anything was
// changed while it was open, else false.

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "core/desktop/navigation.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class PmsRepository;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class WebButton;

class BookingDetailPage : public QWidget, public ClosablePage {
    Q_OBJECT
public:
    // From this width of the cards' area on, the guest card stands in a right-hand column.
    static constexpr int kTwoColumnsFrom = 900;

    BookingDetailPage(PmsRepository &repo, ModuleContext ctx, qint64 bookingId,
                      SaveBytesFunction saveBytes = saveBytesToDownloads,
                      QWidget *parent = nullptr);
    ~BookingDetailPage() override;

    // Every close request ends here: the page closes itself with the changed flag.
    void requestClose() override;

    bool changed() const { return _changed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _start(QCoro::Task<> task);
    QCoro::Task<> _load();
    void _render();
    QWidget *_buildBody();
    QWidget *_headerRow();
    void _arrangeCards();
    void _run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _act(QString status);
    QCoro::Task<> _addCharge();
    QCoro::Task<> _deleteCharge(boost::json::object charge);
    QCoro::Task<> _afterChange(QCoro::Task<boost::json::value> change);
    QCoro::Task<> _invoice();
    QCoro::Task<> _regCard();
    QCoro::Task<> _edit();
    void _notify(const QString &message, bool error);

    PageLifetime _life;
    PmsRepository &_repo;
    const ModuleContext _ctx;
    const qint64 _bookingId;
    const SaveBytesFunction _saveBytes;

    std::optional<boost::json::object> _booking;
    QString _currency;
    std::optional<QString> _error;
    bool _changed = false;

    QStackedWidget *_stack = nullptr;
    QLabel *_errorLabel = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_cards = nullptr;
    QBoxLayout *_cardsLayout = nullptr;
    // The status actions, charges, invoice and registration card: one at a time.
    ActionRunner *_actions;
};
