// The Channex properties of the channel manager page: one card per property with its facts
// and mappings, and the actions on them under the page's busy rule.

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/flow_layout.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/channels/channel_parts.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kPropertyAmber = argb(0xFFFD7E14);
const QColor kPropertyGrey = AppColor::secondary;

// Names widgets and busy keys, while propertyRecordId() gives the number the repository calls
// take.
QString propertyIdText(const json::object &p)
{
    return fieldText(p, "id");
}

qint64 propertyRecordId(const json::object &p)
{
    return asInt(member(p, "id")).value_or(0);
}

QString withName(const QString &key, const QString &fallback, const QString &name)
{
    return t(key, fallback, {{u"name"_s, toJson(name)}});
}

QString dashWhenEmpty(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

// Builds the whole section from *_data, which must be set by then, and returns it without a parent
// for the caller to place. A missing or malformed "properties" value reads as an empty list and so
// ends in the information box.
QWidget *ChannelManagerPage::_propertyList()
{
    const QList<json::object> properties = channelObjects(member(*_data, "properties"));
    auto *section = new QWidget;
    section->setObjectName(u"channelProperties"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (_canManage()) {
        auto *add = new WebButton(
            t(u"admin.app.channel_manager.them_property_channex"_s, u"Thêm property Channex"_s), {},
            {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"channelAddProperty"_s);
        // The button's own click handler is left empty; the click goes through _guarded(), as with
        // the card buttons below.
        _guarded(add, [this] { _addProperty(); });
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    for (const json::object &p : properties)
        column->addWidget(_propertyCard(p));
    if (properties.isEmpty())
        column->addWidget(channelInfoBox(
            t(u"admin.app.channel_manager.chua_co_property_channex_nao"_s,
              u"Chưa có property Channex nào. Bấm \"Thêm property Channex\" rồi ánh xạ phòng."_s),
            u"channelNoProperties"_s));
    return section;
}

// Collects the header widgets first, then the facts and the mapping table, and hands them to one
// WebCard. Each click lambda copies p: the reference points into a list local to _propertyList(),
// which is gone before a click can come. Object names end in the id, so property 12 has
// propertyToggle_12.
QWidget *ChannelManagerPage::_propertyCard(const json::object &p)
{
    const QString id = propertyIdText(p);
    const bool on = readsAsOne(member(p, "is_active"));
    const bool registered = isJsonTrue(member(p, "webhook_registered"));
    const bool manage = _canManage();

    QList<QWidget *> actions;
    auto *state = on ? new WebBadge(t(u"admin.app.common.bat"_s, u"Bật"_s), AppColor::success)
                     : new WebBadge(t(u"admin.app.common.tat"_s, u"Tắt"_s), kPropertyGrey);
    state->setObjectName(u"propertyState_"_s + id);
    actions << state;
    if (manage) {
        auto *map = new WebButton(t(u"admin.app.channel_manager.anh_xa_phong"_s, u"Ánh xạ phòng"_s),
                                  {}, {.icon = 0xF0C1, .color = AppColor::info, .outlined = true});
        map->setObjectName(u"propertyMap_"_s + id);
        _guarded(map, [this, p] { _mapChannex(p); });
        auto *toggle =
            on ? new WebButton(t(u"admin.app.common.tat"_s, u"Tắt"_s), {},
                               {.icon = 0xF04C, .color = kPropertyAmber, .outlined = true})
               : new WebButton(t(u"admin.app.common.bat"_s, u"Bật"_s), {},
                               {.icon = 0xF04B, .color = AppColor::success, .outlined = true});
        toggle->setObjectName(u"propertyToggle_"_s + id);
        // The outer lambda runs on the click; the inner one makes the task when _act() calls for
        // it. _toggle() takes p by value, so the coroutine holds its own copy across its waits.
        _guarded(toggle, [this, p] { _act([this, p] { return _toggle(p); }); });
        auto *remove =
            new WebButton(t(u"admin.app.common.xoa"_s, u"Xóa"_s), {},
                          {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true});
        remove->setObjectName(u"propertyRemove_"_s + id);
        _guarded(remove, [this, p] { _act([this, p] { return _removeProperty(p); }); });
        actions << map << toggle << remove;
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *facts = new QWidget;
    auto *flow = new FlowLayout(20, 6, facts);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(channelFact(t(u"admin.app.channel_manager.id_kenh"_s, u"ID kênh"_s),
                                fieldText(p, "channel_property_id"), u"propertyChannelId_"_s + id));
    QString hotel = fieldText(p, "hotel_name");
    // Only an id of 0 reads as not assigned. An id of 7 without a name gives the dash, and so does
    // an id asInt() cannot read, since an empty optional never equals 0.
    if (hotel.isEmpty())
        hotel = asInt(member(p, "hotel_id")) == 0
                    ? t(u"admin.app.channel_manager.chua_gan"_s, u"chưa gán"_s)
                    : u"—"_s;
    flow->addWidget(channelFact(t(u"admin.app.common.khach_san"_s, u"Khách sạn"_s), hotel,
                                u"propertyHotel_"_s + id));
    // A delay of 30 shows as 30s, one that cannot be read as 0s.
    flow->addWidget(channelFact(t(u"admin.app.channel_manager.tre_day"_s, u"Trễ đẩy"_s),
                                QString::number(asInt(member(p, "push_delay")).value_or(0)) + u's',
                                u"propertyDelay_"_s + id));
    flow->addWidget(
        channelFact(u"Webhook"_s,
                    registered ? t(u"admin.app.channel_manager.da_dang_ky"_s, u"đã đăng ký"_s)
                               : t(u"admin.app.channel_manager.chua_dang_ky"_s, u"chưa đăng ký"_s),
                    u"propertyWebhookState_"_s + id));
    if (manage) {
        auto *reg =
            new WebButton(t(u"admin.app.channel_manager.dang_ky_webhook"_s, u"Đăng ký webhook"_s),
                          {}, {.icon = 0xF1EB, .color = AppColor::primary, .outlined = true});
        reg->setObjectName(u"propertyWebhook_"_s + id);
        // Stays available when the webhook is registered, so registering can be repeated; the test
        // button needs an existing registration.
        _guarded(reg, [this, p] { _act([this, p] { return _webhook(p, false); }); });
        flow->addWidget(reg);
        if (registered) {
            auto *test =
                new WebButton(t(u"admin.app.channel_manager.thu_webhook"_s, u"Thử webhook"_s), {},
                              {.icon = 0xF0E7, .color = kPropertyGrey, .outlined = true});
            test->setObjectName(u"propertyWebhookTest_"_s + id);
            // Purpose::check marks an action that stores nothing, unlike registering, which takes
            // the default purpose of _act().
            _guarded(test,
                     [this, p] { _act([this, p] { return _webhook(p, true); }, Purpose::check); });
            flow->addWidget(test);
        }
    }
    column->addWidget(facts);

    QList<WebRow> rows;
    // Each mapping fills the table's four columns in order. The name Deluxe with code DLX reads
    // "Deluxe (DLX)"; a row with neither shows "-".
    for (const json::object &m : channelObjects(member(p, "mappings"))) {
        const QString code = fieldText(m, "room_type_code");
        QString type = fieldText(m, "room_type_name");
        if (!code.isEmpty())
            type += u" ("_s + code + u')';
        rows.append({dashWhenEmpty(type), dashWhenEmpty(fieldText(m, "rate_plan_name")),
                     dashWhenEmpty(fieldText(m, "channel_room_type_name")),
                     dashWhenEmpty(fieldText(m, "channel_rate_plan_name"))});
    }
    auto *table = new WebTable(
        {{t(u"admin.app.channel_manager.loai_phong_pms"_s, u"Loại phòng PMS"_s), 3},
         {t(u"admin.app.channel_manager.goi_gia_pms"_s, u"Gói giá PMS"_s), 3},
         {t(u"admin.app.channel_manager.phong_tren_kenh"_s, u"Phòng trên kênh"_s), 3},
         {t(u"admin.app.channel_manager.goi_gia_tren_kenh"_s, u"Gói giá trên kênh"_s), 3}},
        std::move(rows),
        {.emptyText = t(u"admin.app.channel_manager.chua_anh_xa_loai_phong_nao"_s,
                        u"Chưa ánh xạ loại phòng nào — bấm \"Ánh xạ phòng\"."_s)});
    table->setObjectName(u"propertyMappings_"_s + id);
    column->addWidget(table);

    const QString name = fieldText(p, "name");
    auto *card = new WebCard(body, {.title = name.isEmpty() ? u"—"_s : name,
                                    .icon = 0xF1AD,
                                    .accent = on ? AppColor::success : kPropertyGrey,
                                    .actions = actions});
    card->setObjectName(u"channelProperty_"_s + id);
    return card;
}

void ChannelManagerPage::_addProperty()
{
    // The dialog's end decides through _reloadIf() whether the page loads again; _start() takes
    // the task, as this plain function cannot wait for it.
    _start(_reloadIf(showAddChannelPropertyDialog(this, _repo)));
}

// The dialog gets channel_property_id and not the record id that the toggle, delete and webhook
// calls use. The strings are made before the dialog's coroutine starts and are passed by value, so
// p need not outlive this call.
void ChannelManagerPage::_mapChannex(const json::object &p)
{
    _start(_reloadIf(showChannelMappingDialog(this, _repo, u"Channex"_s,
                                              fieldText(p, "channel_property_id"), u"channex"_s,
                                              fieldText(p, "name"))));
}

// Asks, marks the page busy, sends the request, then loads the page again. The order matters:
// nothing is marked or sent until the user has agreed. The page may close during a wait, so alive
// is tested before its members are used again. A failed request throws past the reload to whoever
// runs the task.
QCoro::Task<> ChannelManagerPage::_toggle(json::object p)
{
    auto alive = _life.watch();
    const QString name = fieldText(p, "name");
    const bool on = readsAsOne(member(p, "is_active"));
    const QString title = on ? t(u"admin.app.channel_manager.tat_property"_s, u"Tắt property"_s)
                             : t(u"admin.app.channel_manager.bat_property"_s, u"Bật property"_s);
    const QString question =
        on ? withName(u"admin.app.channel_manager.tat_property_tat_se_khong_duoc"_s,
                      u"Tắt \"{name}\"? Property tắt sẽ không được đồng bộ."_s, name)
           : withName(u"admin.app.channel_manager.bat_lai"_s, u"Bật lại \"{name}\"?"_s, name);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    _markBusy(u"toggle:"_s + propertyIdText(p));
    PmsRepository *repo = _repo;
    co_await repo->channelToggleProperty(propertyRecordId(p));
    if (alive.expired())
        co_return;
    co_await _load();
}

// Unlike _toggle(), calls neither _markBusy() nor _load() itself: the key, the delete and the
// closing text all go to _guard().
QCoro::Task<> ChannelManagerPage::_removeProperty(json::object p)
{
    auto alive = _life.watch();
    const QString title = t(u"admin.app.channel_manager.xoa_property"_s, u"Xóa property"_s);
    const QString question =
        withName(u"admin.app.channel_manager.xoa_property_hoi"_s,
                 u"Xóa \"{name}\" và toàn bộ ánh xạ phòng của nó?"_s, fieldText(p, "name"));
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    PmsRepository *repo = _repo;
    const qint64 id = propertyRecordId(p);
    // Captures the repository and the id only, so the call itself does not touch the page.
    Action action = [repo, id] { return repo->channelRemoveProperty(id); };
    const QString done = t(u"admin.app.channel_manager.da_xoa_property"_s, u"Đã xóa property."_s);
    co_await _guard(u"remove:"_s + propertyIdText(p), std::move(action), done);
}

// Registers or tests, depending on the flag, with no question first. For property 12 the busy key
// is wh:12 when registering and whtest:12 when testing, so the two can be told apart. The answer
// is told to the user even when it reports no success.
QCoro::Task<> ChannelManagerPage::_webhook(json::object p, bool test)
{
    auto alive = _life.watch();
    _markBusy((test ? u"whtest:"_s : u"wh:"_s) + propertyIdText(p));
    PmsRepository *repo = _repo;
    const qint64 id = propertyRecordId(p);
    json::object answer;
    if (test)
        answer = co_await repo->channelTestWebhook(id);
    else
        answer = co_await repo->channelRegisterWebhook(id);
    // The page is both the notice's context and the owner of _load(), so nothing below may run
    // once it is gone.
    if (alive.expired())
        co_return;
    channelTellAnswer(this, answer, u"OK"_s,
                      t(u"admin.app.channel_manager.that_bai"_s, u"Thất bại."_s));
    // Registering can change the state the card shows, so the page loads again, also after a
    // refusal. A test leaves the card as it is.
    if (!test)
        co_await _load();
}
