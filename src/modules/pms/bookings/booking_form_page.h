#pragma once

// The full-window page that creates a hotel booking or edits one, on the form page frame
// (pushFormPage).

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/frames/form_page.h"
#include "modules/pms/pms_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class BookingFormAssistant;
class FormDropdownBase;
template<typename T>
class FormDropdown;
class PmsRepository;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class WebButton;

struct BookingFormPresets {
    std::optional<QString> checkin;
    std::optional<QString> checkout;
    std::optional<qint64> roomTypeId;
    std::optional<qint64> roomId;
};

class BookingFormPage : public FormPage {
    Q_OBJECT
public:
    // No `bookingId`: a new booking, with the presets; else that booking is edited.
    BookingFormPage(PmsRepository &repo, std::optional<qint64> bookingId,
                    BookingFormPresets presets = {}, QWidget *parent = nullptr);
    ~BookingFormPage() override;

    // The nights of a stay between two date texts; 0 when either cannot be read or is reversed.
    static int nightsBetween(const QString &checkin, const QString &checkout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class DateField { birth, checkin, checkout };

    bool _editing() const { return _bookingId.has_value(); }
    int _nights() const;
    QList<QWidget *> _controllers() const;
    QCoro::Task<> _load();
    void _fill(const boost::json::object &booking);
    void _applyPresets(const BookingFormMeta &meta);
    void _buildForm();
    QWidget *_guestCard();
    QWidget *_bookingCard();
    QWidget *_stayCard();
    QWidget *_priceCard();
    QWidget *_notesCard();
    QWidget *_buttons();
    void _orderTabs(QWidget *cards);
    void _refresh();
    void _calcTotal();
    void _setPriceFromRoomType(qint64 roomTypeId, bool offeredOnly);
    void _chooseRoomType(std::optional<qint64> id);
    void _startRoomsLoad();
    QCoro::Task<> _loadRooms();
    void _takeRooms(QList<boost::json::object> rooms);
    QCoro::Task<> _pickDate(DateField field);
    QCoro::Task<> _save();
    std::optional<std::pair<QWidget *, QString>> _firstFailedCheck() const;
    boost::json::object _body() const;
    boost::json::value _amount(const QLineEdit *field) const;
    void _startAiFill();
    QCoro::Task<> _aiFill(QString description);
    void _copyParsed(const boost::json::object &parsed);
    void _showError(const QString &message);

    PageLifetime _life;
    PmsRepository &_repo;
    const std::optional<qint64> _bookingId;
    const BookingFormPresets _presets;

    // Text controllers: they stand from the start so a loaded booking can fill them.
    QLineEdit *_firstName, *_lastName, *_email, *_phone, *_dateOfBirth, *_passport, *_address;
    QLineEdit *_otaCode, *_checkin, *_checkout, *_adults, *_children, *_infants;
    QLineEdit *_price, *_total, *_deposit, *_discount;
    QPlainTextEdit *_specialRequests, *_notes;

    QString _title = QStringLiteral("Mr");
    QString _country, _nationality;
    QString _source = QStringLiteral("Direct");
    QString _status = QStringLiteral("Confirmation Pending");
    QString _currency = QStringLiteral("VND");
    QString _payment = QStringLiteral("pay_at_hotel");
    std::optional<qint64> _roomTypeId, _roomId, _ratePlanId;
    std::optional<qint64> _ownRoomId;
    QString _ownRoomNumber;
    // Amounts as loaded for editing: sent as the server wrote them while their text is unchanged.
    QHash<const QLineEdit *, boost::json::value> _loadedAmounts;

    std::optional<BookingFormMeta> _meta;
    QList<boost::json::object> _rooms;
    LatestLoad _roomLoads;
    bool _aiBusy = false;

    QStackedWidget *_stack;
    QLabel *_loadError;
    QLabel *_nightsText = nullptr;
    BookingFormAssistant *_assistant = nullptr;
    FormDropdown<QString> *_titleList = nullptr, *_sourceList = nullptr, *_statusList = nullptr,
                          *_currencyList = nullptr, *_paymentList = nullptr;
    FormDropdown<qint64> *_roomTypeList = nullptr, *_roomList = nullptr, *_ratePlanList = nullptr;
    WebButton *_saveButton = nullptr;
    WebButton *_cancelButton = nullptr;
};
