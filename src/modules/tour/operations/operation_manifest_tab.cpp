/*
 * Loads one operation's manifest as JSON, draws it as cards and patches it in place when a
 * check-in is toggled. _load() replaces _manifest or sets _error, and _render() rebuilds the view
 * from those two members. A press goes through the ActionRunner to _toggle(), which finds the
 * passenger again by position, asks the server and writes the answer back into _manifest. Both
 * coroutines take a watch on _life before they suspend and test it afterwards, because the tab can
 * be destroyed while a request is under way.
 */
#include "modules/tour/operations/operation_manifest_tab.h"

#include "core/base/api_client.h"
#include "core/base/clamped.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_card.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString manifestText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_operations."_s + key, fallback);
}

// Checked in when `checked_in_at` is there as a text that is not empty.
bool manifestCheckedIn(const json::object &passenger)
{
    // The text is not parsed as a time, so the "now" that _toggle() writes counts the same as a
    // time from the server.
    return !asStr(member(passenger, "checked_in_at")).isEmpty();
}

// The passenger's check-in button as it shows `in`.
void showCheckIn(QPushButton *button, const QString &name, bool in)
{
    const QColor color = in ? AppColor::success : AppColor::secondary;
    button->setIcon(faIcon(Glyph::check, color));
    button->setText(in ? manifestText(u"da_checkin"_s, u"Đã check-in"_s)
                       : manifestText(u"chua_checkin"_s, u"Chưa check-in"_s));
    button->setProperty("checkedIn", in);
    // Must follow setText(), because it reads the button's new text.
    button->setAccessibleName(name + u": "_s + button->text());
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    button->setPalette(pal);
}

} // namespace

// The stretch is added before the view, and _render() inserts at index 0, so the view stays above
// it. The first _render() draws from an empty manifest; _load() draws again once the answer is
// there.
ManifestTab::ManifestTab(TourRepository &repo, qint64 operationId, QWidget *parent)
    // A failed write is told over the page: the tab keeps the passengers the reload after it
    // drew.
    : QWidget(parent), _repo(&repo), _id(operationId),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"manifestTab"_s);
    _column = tourPageColumn(this);
    _column->addStretch(1);
    _render();
    runDetached(_load(), {}, &_life);
}

ManifestTab::~ManifestTab()
{
    // Runs before the members are torn down, so a coroutine that resumes later sees its watch
    // expired and leaves without touching the tab.
    _life.end();
}

// An entry found under the id's text wins, even if its list is empty. Otherwise the id is read as
// a whole number: one that reads as 12 but is written differently is then looked up under "12". An
// id that gives no whole number yields an empty list.
QList<json::object> ManifestTab::passengersOf(const json::object &manifest,
                                              const json::object &booking)
{
    const json::value &byBooking = member(manifest, "passengersByBooking");
    if (!byBooking.is_object())
        return {};
    const json::value &id = member(booking, "id");
    const std::string asText = asStr(id).toStdString();
    const json::value &found = member(byBooking, asText);
    if (!found.is_null())
        return asList(found);
    const std::optional<qint64> whole = asInt(id);
    return whole ? asList(member(byBooking, std::to_string(*whole))) : QList<json::object>();
}

// A failed load keeps the old _manifest and only sets _error, so _toggle() still has passengers to
// work on. The ActionRunner also calls this to reload after a write.
QCoro::Task<> ManifestTab::_load()
{
    auto alive = _life.watch();
    try {
        const json::object answer = co_await _repo->operationManifest(_id);
        if (alive.expired())
            co_return;
        _manifest = planData(answer);
        _error.reset();
    } catch (const ApiException &e) {
        // An exception also resumes the coroutine after a suspension, so this path needs the
        // lifetime test as much as the normal one.
        if (alive.expired())
            co_return;
        _error = e.message();
    }
    _render();
}

// Exactly one of three bodies is drawn: the error, the empty text or the cards with their total.
// The error is tested first, so it hides a manifest kept from an earlier load.
void ManifestTab::_render()
{
    dropTourWidgets({&_shown});
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    const QList<json::object> bookings = asList(member(_manifest, "bookings"));
    if (_error) {
        QLabel *error = wrappedLabel(*_error, AppColor::danger);
        error->setObjectName(u"manifestError"_s);
        error->setAlignment(Qt::AlignCenter);
        column->addWidget(error);
    } else if (bookings.isEmpty()) {
        QLabel *empty = wrappedLabel(
            manifestText(u"manifest_trong"_s, u"Chưa có khách đã xác nhận cho khởi hành này."_s),
            AppColor::secondary);
        empty->setObjectName(u"manifestEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
    } else {
        qint64 total = 0;
        for (int i = 0; i < bookings.size(); ++i) {
            column->addWidget(_bookingCard(i, bookings.at(i)));
            // Adds the booking's own guest count, the figure in its card title, not the passenger
            // rows: a booking with 4 guests and 3 listed passengers adds 4.
            total = clampedAdd(total, tourGuests(bookings.at(i)));
        }
        QLabel *footer = wrappedLabel(manifestText(u"tong_khach"_s, u"Tổng số khách"_s) + u": "_s +
                                          QString::number(total),
                                      {}, true);
        footer->setObjectName(u"manifestTotal"_s);
        footer->setAlignment(Qt::AlignRight);
        column->addWidget(footer);
    }
    _shown = holder;
    _column->insertWidget(0, _shown);
}

// The index is the booking's position in the manifest's "bookings" list. The check-in buttons
// capture it, so it must come from the same manifest that _toggle() will read.
QWidget *ManifestTab::_bookingCard(int index, const json::object &booking)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrappedLabel(asStr(member(booking, "client_phone")) + u"  "_s +
                                       asStr(member(booking, "client_email")),
                                   AppColor::secondary));
    const QString pickup = asStr(member(booking, "pickup_name"));
    if (!pickup.isEmpty())
        column->addWidget(
            wrappedLabel(manifestText(u"diem_don"_s, u"Điểm đón"_s) + u": "_s + pickup));
    const QString requests = asStr(member(booking, "special_requests"));
    if (!requests.isEmpty())
        column->addWidget(
            wrappedLabel(manifestText(u"yeu_cau"_s, u"Yêu cầu"_s) + u": "_s + requests));
    column->addSpacing(8);
    const QList<json::object> passengers = passengersOf(_manifest, booking);
    for (int p = 0; p < passengers.size(); ++p) {
        const json::object &passenger = passengers.at(p);
        auto *row = new QHBoxLayout;
        row->addWidget(wrappedLabel(asStr(member(passenger, "full_name"))), 3);
        row->addWidget(wrappedLabel(asStr(member(passenger, "type"))), 1);
        row->addWidget(wrappedLabel(asStr(member(passenger, "passport_number"))), 1);
        auto *button = new QPushButton;
        button->setObjectName(u"checkinButton"_s);
        // _toggle() finds the button again through this property. Passengers without an id get 0,
        // and their button is disabled below.
        button->setProperty("passengerId", rowId(passenger).value_or(0));
        button->setFlat(true);
        button->setIconSize(QSize(16, 16));
        // As wide in either state, so that the columns before it line up from row to row.
        const QString name = asStr(member(passenger, "full_name"));
        int widest = 0;
        // Both states are really applied and measured: with size hints of 110 and 130 the minimum
        // becomes 130. The loop ends in the "not checked in" state, so the real state has to be
        // set after it.
        for (const bool state : {true, false}) {
            showCheckIn(button, name, state);
            widest = qMax(widest, button->sizeHint().width());
        }
        button->setMinimumWidth(widest);
        showCheckIn(button, name, manifestCheckedIn(passenger));
        // A passenger without a usable id cannot be addressed on the server.
        button->setEnabled(rowId(passenger).has_value());
        // One toggle at a time: the buttons a redraw makes meanwhile stay disabled too.
        _actions->hold(button);
        // Captures positions rather than the passenger, so _toggle() reads the manifest as it is
        // when the action runs.
        connect(button, &QPushButton::clicked, this, [this, index, p] {
            _actions->run([this, index, p] { return _toggle(index, p); });
        });
        row->addWidget(button, 0);
        column->addLayout(row);
    }
    const QString title = asStr(member(booking, "booking_code")) + u" — "_s +
                          asStr(member(booking, "client_name")) + u" ("_s +
                          QString::number(tourGuests(booking)) + u' ' +
                          manifestText(u"khach"_s, u"khách"_s) + u')';
    auto *card = new WebCard(content, {.title = title});
    card->setObjectName(u"manifestBooking"_s);
    return card;
}

// Resolves the two positions to a passenger id before the request; from then on only the id
// counts, because a reload may replace the manifest meanwhile.
QCoro::Task<> ManifestTab::_toggle(int booking, int passenger)
{
    auto alive = _life.watch();
    const QList<json::object> list = asList(member(_manifest, "bookings"));
    // A reload can have shortened the list since the button was drawn, so a position past the end
    // does nothing. The same holds for the passenger below.
    if (booking >= list.size())
        co_return;
    const QList<json::object> passengers = passengersOf(_manifest, list.at(booking));
    if (passenger >= passengers.size())
        co_return;
    const std::optional<qint64> id = rowId(passengers.at(passenger));
    if (!id)
        co_return;
    const qint64 passengerId = *id;
    // A failure goes to the runner, which loads the manifest again after one that may have
    // been done: the toggle carries no state, so a second one would switch it back.
    const json::object answer = co_await _repo->togglePassengerCheckin(passengerId);
    if (alive.expired())
        co_return;
    // The new state is the one the server reports, not the reverse of what the button showed.
    const bool in = isJsonTrue(member(planData(answer), "checked_in"));
    // Mark the passenger in the manifest's own list.
    json::value &byBooking = _manifest["passengersByBooking"];
    // operator[] adds a null entry when the key is absent, so the type is tested before the lists
    // are walked.
    if (byBooking.is_object()) {
        for (auto &entry : byBooking.as_object()) {
            if (!entry.value().is_array())
                continue;
            // The walk does not stop at the first match, so each list that holds this id is
            // patched and a later redraw agrees with the button.
            for (json::value &p : entry.value().as_array())
                if (p.is_object() && asInt(member(p, "id")) == passengerId)
                    p.as_object()["checked_in_at"] = in ? json::value("now") : json::value(nullptr);
        }
    }
    // While the error is shown there are no passenger buttons to update, so the cards are drawn
    // again from the patched manifest.
    if (_error) {
        _error.reset();
        _render();
        co_return;
    }
    // Only the passenger's button changes: the list keeps its place and the focus stays on it.
    const QString name = asStr(member(passengers.at(passenger), "full_name"));
    // Looked up by id after the wait, since a redraw may have replaced the button that was
    // pressed.
    for (QPushButton *button : findChildren<QPushButton *>(u"checkinButton"_s))
        if (button->property("passengerId").toLongLong() == passengerId)
            showCheckIn(button, name, in);
}
