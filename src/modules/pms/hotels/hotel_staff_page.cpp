#include "modules/pms/hotels/hotel_staff_page.h"

#include "core/api_client.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/navigation.h"
#include "core/notices.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/property_form_frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

HotelStaffPage::HotelStaffPage(PmsRepository &repo, qint64 hotelId, QString name, QWidget *parent)
    : QWidget(parent), _repo(repo), _hotelId(hotelId)
{
    setObjectName(u"hotelStaffPage"_s);
    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins({});
    const QString title = t(u"admin.app.hotels.gan_nhan_vien_cho_khach_san"_s,
                            u"Gán nhân viên cho khách sạn: {name}"_s, {{u"name"_s, toJson(name)}});
    setUpPropertyForm(this, title, {holder});
    _render();
    runDetached(_load(), {}, &_life);
}

HotelStaffPage::~HotelStaffPage()
{
    _life.end();
}

QList<qint64> HotelStaffPage::assignedSorted() const
{
    QList<qint64> ids(_assigned.begin(), _assigned.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QCoro::Task<> HotelStaffPage::_load()
{
    auto alive = _life.watch();
    try {
        PmsRepository::HotelStaff answer = co_await _repo.hotelStaff(_hotelId);
        if (alive.expired())
            co_return;
        _staff = std::move(answer.staff);
        _assigned.unite(answer.assigned);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
    } catch (const std::exception &e) {
        if (alive.expired())
            co_return;
        _error = QString::fromUtf8(e.what());
    }
    _render();
}

void HotelStaffPage::_render()
{
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _buttons.reset();
    if (_error) {
        QLabel *text = errorText(*_error);
        text->setAlignment(Qt::AlignCenter);
        _body = text;
    } else if (!_staff) {
        _body = loadingSpinnerRow(40);
    } else {
        QList<WebRow> rows;
        for (const json::object &member_ : *_staff) {
            const qint64 id = asInt(member(member_, "id")).value_or(0);
            const QString name = fieldText(member_, "name");
            auto *box = new QCheckBox;
            box->setObjectName(u"staffAllowed_"_s + QString::number(id));
            box->setAccessibleName(name + u" — "_s +
                                   t(u"admin.app.hotels.duoc_phep"_s, u"Được phép"_s));
            box->setChecked(_assigned.contains(id));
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
        _buttons = std::make_unique<PropertyFormButtons>(
            propertyFormButtons([this] { _startSave(); }, [this] { closePage(this, false); }));
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins({});
        column->setSpacing(16);
        column->addWidget(new WebCard(table, {.padding = {}}));
        column->addWidget(_buttons->row);
        _body = inner;
    }
    _bodyLayout->addWidget(_body);
}

void HotelStaffPage::_startSave()
{
    if (_saving)
        return;
    runDetached(
        _save(), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<> HotelStaffPage::_save()
{
    auto alive = _life.watch();
    const QList<qint64> ids = assignedSorted();
    const BusyScope busy(alive, [this](bool on) {
        _saving = on;
        if (_buttons)
            _buttons->setSaving(on);
    });
    try {
        co_await _repo.saveHotelStaff(_hotelId, ids);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.hotels.da_luu_danh_sach_nhan_vien"_s,
                      u"Đã lưu danh sách nhân viên."_s));
    closePage(this, true);
}
