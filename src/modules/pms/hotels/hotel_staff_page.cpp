/*
 * Lets the user tick which staff may work in one hotel. The ids allowed are held in _assigned,
 * which the loaded answer fills, the check boxes change and _save() sends as a whole. _body()
 * ticks its boxes from that set, so the set has to be filled before the table is drawn. Once the
 * list has settled, the form takes its state as the unchanged one.
 */
#include "modules/pms/hotels/hotel_staff_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/property_form_frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The staff with the ids assigned to the hotel in the answer's "assigned".
QCoro::Task<ListPage> hotelStaffRows(PmsRepository *repo, qint64 hotelId)
{
    PmsRepository::HotelStaff answer = co_await repo->hotelStaff(hotelId);
    // The ids are packed as JSON because they travel in the page's answer object. The handler set
    // with setOnLoaded() reads them back under the same key.
    json::array assigned;
    for (const qint64 id : answer.assigned)
        assigned.push_back(id);
    co_return wholeList(std::move(answer.staff), json::object{{"assigned", std::move(assigned)}});
}

} // namespace

HotelStaffPage::HotelStaffPage(PmsRepository &repo, qint64 hotelId, QString name, QWidget *parent)
    : FormPage(parent), _repo(repo), _hotelId(hotelId)
{
    setObjectName(u"hotelStaffPage"_s);
    setSave([this] { return _save(); }, Kind::edit);
    // The loader captures the repository pointer and the hotel id instead of the page, so a
    // request under way does not reach into the page's members. It ignores the page number, since
    // one answer holds the whole list.
    _list =
        new ListFrame([repo = &_repo, hotelId](qint64) { return hotelStaffRows(repo, hotelId); },
                      [this](const ListPage &shown) { return _body(shown.rows); });
    // An assigned id without a matching staff row has no check box, so it stays in the set and is
    // sent back on save. Entries that are not integers are skipped.
    _list->setOnLoaded([this](const ListPage &shown) {
        const json::value &assigned = member(shown.answer, "assigned");
        if (assigned.is_array())
            for (const json::value &id : assigned.get_array())
                if (const std::optional<qint64> usable = asInt(id))
                    _assigned.insert(*usable);
    });
    // The check boxes come with the answer: watched from then on, as they were drawn.
    connect(_list, &ListFrame::settled, this, [this] { markUnchanged(); });
    const QString title = t(u"admin.app.hotels.gan_nhan_vien_cho_khach_san"_s,
                            u"Gán nhân viên cho khách sạn: {name}"_s, {{u"name"_s, toJson(name)}});
    setUpPropertyForm(this, title, {_list});
    // Loading starts last, when the handlers for the answer and for `settled` are in place.
    _list->reload();
}

HotelStaffPage::~HotelStaffPage()
{
    _life.end();
}

// A QSet has no dependable order. Sorting makes the same choice give the same list: 12, 3 and 7
// become 3, 7, 12.
QList<qint64> HotelStaffPage::assignedSorted() const
{
    QList<qint64> ids(_assigned.begin(), _assigned.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QWidget *HotelStaffPage::_body(const QList<json::object> &staff)
{
    QList<WebRow> rows;
    for (const json::object &member_ : staff) {
        const QString name = fieldText(member_, "name");
        const std::optional<qint64> usable = rowId(member_);
        // Someone without a usable id cannot be assigned, so the row shows the name and email with
        // an empty last cell.
        if (!usable) {
            rows.append({name, fieldText(member_, "email"), WebCell()});
            continue;
        }
        const qint64 id = *usable;
        auto *box = new QCheckBox;
        box->setObjectName(u"staffAllowed_"_s + QString::number(id));
        box->setAccessibleName(name + u" — "_s +
                               t(u"admin.app.hotels.duoc_phep"_s, u"Được phép"_s));
        // Ticked before `toggled` is connected, so drawing the boxes does not run the handler that
        // edits the set.
        box->setChecked(_assigned.contains(id));
        // The handler takes the id by value, because the loop variable is gone when the box is
        // clicked.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                _assigned.insert(id);
            else
                _assigned.remove(id);
        });
        rows.append({name, fieldText(member_, "email"), WebCell::widget(box)});
    }
    auto *table = new WebTable(
        {{t(u"admin.app.hotels.nhan_vien"_s, u"Nhân viên"_s), 4},
         {u"Email"_s, 4},
         {t(u"admin.app.hotels.duoc_phep"_s, u"Được phép"_s), 2}},
        std::move(rows),
        {.emptyText = t(u"admin.app.hotels.chua_co_nhan_vien"_s, u"Chưa có nhân viên"_s)});
    table->setObjectName(u"staffTable"_s);
    // The buttons are built along with the table, so they come with the loaded list and not before
    // it.
    const PropertyFormButtons buttons = propertyFormButtons(this);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins({});
    column->setSpacing(16);
    column->addWidget(new WebCard(table, {.padding = {}}));
    column->addWidget(buttons.row);
    return inner;
}

QCoro::Task<> HotelStaffPage::_save()
{
    auto alive = _life.watch();
    // The complete list is sent, so a person who was unticked is simply absent from it. It is
    // built before the wait, and later clicks do not change this request.
    co_await _repo.saveHotelStaff(_hotelId, assignedSorted());
    // The page may have been closed while the request ran, and the notice needs it as its parent.
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.hotels.da_luu_danh_sach_nhan_vien"_s,
                      u"Đã lưu danh sách nhân viên."_s));
}
