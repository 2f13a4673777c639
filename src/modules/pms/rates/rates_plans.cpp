// The rate plans panel of the rates page and the plan editor: plans with their room types and
// defaults, added, edited and deleted by staff who manage rates.

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_guards.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/rates/rates_cells.h"
#include "modules/pms/rates/rates_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Green marks an active plan and the add button; grey an inactive plan, a room type the plan is
// not the default of, and an unset star; amber a default, on the badge as on the star.
const QColor kPlanGreen = AppColor::success;
const QColor kPlanGrey = AppColor::secondary;
const QColor kPlanAmber = AppColor::warning;
constexpr char32_t kPlanTagGlyph = 0xF02B;
constexpr char32_t kPlanStarGlyph = 0xF005;

// Plain text format matters because stored text such as a plan's code passes through here: a code
// holding "<b>" shows as typed instead of being read as rich text. An empty style leaves the
// label's own look untouched.
QLabel *planText(const QString &text, const QString &style = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// Searches the loaded room types one by one. A plan may name an id that is not among them; it then
// shows as the bare number, so 12 becomes "#12" and the badge is never blank.
QString roomTypeName(const RatesData &data, qint64 id)
{
    for (const RatesData::RoomType &type : data.roomTypes)
        if (type.id == id)
            return rates::roomTypeLabel(type);
    return u'#' + QString::number(id);
}

// A plan's base rate in its editor: none typed for a rate of 0.
QString baseRateText(const json::value &rate)
{
    return asDouble(rate) == 0 ? QString() : moneyEditText(rate);
}

// The editor of one plan: what it holds when "Lưu" is pressed becomes the request body.
class PlanEditor : public SaveDialog {
public:
    // Without a plan the editor opens for a new one. The fields are built before the layout that
    // holds them, and the room type rows come last, because drawing them reads the description,
    // the active box, the type column and, a turn later, the scroll area.
    PlanEditor(const RatesData &data, const std::optional<RatesData::Plan> &plan, QWidget *parent)
        : SaveDialog(plan ? t(u"admin.app.rates.sua_goi_gia"_s, u"Sửa gói giá"_s)
                          : t(u"admin.app.rates.them_goi_gia"_s, u"Thêm gói giá"_s),
                     568, parent),
          _roomTypes(data.roomTypes)
    {
        setObjectName(u"ratePlanEditor"_s);
        _name = line(u"planName"_s, plan ? plan->name : QString());
        _code = line(u"planCode"_s, plan ? plan->code : QString());
        const std::optional<json::object> record =
            plan ? std::optional<json::object>(plan->record) : std::nullopt;
        // The rate is kept as it was loaded, beside the text made from it, because requestBody
        // hands both to editedMoney when the plan is saved.
        _loadedBase = member(record, "base_rate");
        _base = line(u"planBaseRate"_s, baseRateText(_loadedBase));
        _base->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        _description = new QPlainTextEdit(plan ? plan->description : QString());
        _description->setObjectName(u"planDescription"_s);
        // Tab has to leave this box rather than type a tab character: the tab chain runs from here
        // into the room type rows.
        _description->setTabChangesFocus(true);
        const int lineHeight = _description->fontMetrics().lineSpacing();
        _description->setFixedHeight(lineHeight * 2 + 14);
        _active = new QCheckBox(t(u"admin.app.common.dang_bat"_s, u"Đang bật"_s));
        _active->setObjectName(u"planActive"_s);
        // A new plan starts out active; an existing one shows the flag of its record.
        _active->setChecked(record ? asFlag(member(record, "is_active"), false) : true);
        // These are copies, so ticking and starring change nothing on the page until a save and
        // reload. An id with no matching room type gets no row, stays in the list and is sent back
        // with the rest.
        if (plan) {
            _types = plan->roomTypeIds;
            _primary = plan->primaryRoomTypeIds;
        }

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(formField(t(u"admin.app.rates.ten_goi_gia"_s, u"Tên gói giá"_s), _name,
                                    {.required = true}));
        auto *pair = new QHBoxLayout;
        pair->setSpacing(12);
        pair->addWidget(formField(t(u"admin.app.common.ma"_s, u"Mã"_s), _code), 1);
        pair->addWidget(formField(t(u"admin.app.rates.gia_co_ban"_s, u"Giá cơ bản"_s), _base), 1);
        column->addLayout(pair);
        column->addWidget(formField(t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s), _description));
        column->addWidget(
            planText(t(u"admin.app.rates.loai_phong_ap_dung_goi_mac_dinh"_s,
                       u"Loại phòng áp dụng *  (★ = gói mặc định của loại phòng đó)"_s),
                     u"font-weight:bold"_s));
        _typeList = new QWidget;
        _typeColumn = new QVBoxLayout(_typeList);
        _typeColumn->setContentsMargins(0, 0, 0, 0);
        _typeColumn->setSpacing(4);
        column->addWidget(_typeList);
        column->addWidget(_active, 0, Qt::AlignLeft);

        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The width is fixed and nothing scrolls sideways, so long labels have to wrap. That makes
        // the content's height depend on its width, which _fit takes into account.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedWidth(520);
        QPalette white = scroll->palette();
        white.setColor(QPalette::Window, Qt::white);
        scroll->setPalette(white);
        content->setPalette(white);
        content->setAutoFillBackground(true);
        scroll->setWidget(content);
        // The most height the form may take is what the parent's window leaves: a window 700 high
        // gives 700 - 48 - 170 = 482. One 400 high would give 182, so the floor of 200 applies.
        // Without a parent the limit is 480.
        const int room = parent ? parent->window()->height() - 48 - 170 : 480;
        scroll->setMaximumHeight(std::max(200, room));
        _scroll = scroll;
        _content = content;
        body()->addWidget(scroll);
        // Comes after _scroll and _content are set, since it queues a _fit that reads both.
        _redrawTypes();
        _name->setFocus();
    }

    QString name() const { return _name->text().trimmed(); }
    bool hasRoomTypes() const { return !_types.isEmpty(); }
    // The first required field left empty, for the refusal to point at.
    QWidget *missingField() const
    {
        // The name is asked for before the room types, in the order they stand on the form. With
        // no room types loaded there is no box to point at, so the result is null although the
        // plan is incomplete, and the caller has to show its message another way.
        if (name().isEmpty())
            return _name;
        if (_types.isEmpty())
            return _typeList->findChild<QCheckBox *>();
        return nullptr;
    }

    // Reads the fields as they stand at the moment of the call. Room type ids go out in the order
    // of the lists: loaded ones first, then those ticked later, so 3 and 8 loaded and 5 ticked
    // gives 3, 8, 5.
    json::object requestBody() const
    {
        json::object body;
        body["name"] = toJson(_name->text().trimmed());
        body["code"] = toJson(_code->text().trimmed());
        // Where editedMoney yields no amount, 0 is sent. This is the counterpart of baseRateText,
        // which shows a rate of 0 as an empty field.
        body["base_rate"] = editedMoney(_base->text(), _loadedBase).value_or(0.0);
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["is_active"] = _active->isChecked();
        json::array types;
        for (const qint64 id : _types)
            types.push_back(id);
        body["room_type_ids"] = std::move(types);
        json::array primary;
        for (const qint64 id : _primary)
            primary.push_back(id);
        body["primary_room_type_ids"] = std::move(primary);
        return body;
    }

private:
    json::value _loadedBase;

    QLineEdit *line(const QString &name, const QString &text)
    {
        auto *edit = new QLineEdit(text);
        edit->setObjectName(name);
        return edit;
    }

    // Draws every row anew from _types and _primary. Those lists are the state and the boxes and
    // stars only picture it, so a press changes the lists first and then asks for a redraw.
    void _redrawTypes()
    {
        // The box or star that had the keyboard has it again in the rows drawn anew.
        QString focused;
        // The object name is remembered, not the widget, because the widget goes away with its
        // row. Names carry the room type's id, so the new row for type 7 again has "planType_7"
        // and "planPrimary_7".
        if (QWidget *focus = QApplication::focusWidget(); focus && _typeList->isAncestorOf(focus))
            focused = focus->objectName();
        emptyLayout(_typeColumn);
        for (const RatesData::RoomType &type : std::as_const(_roomTypes)) {
            const qint64 id = type.id;
            const bool ticked = _types.contains(id);
            const bool primary = _primary.contains(id);
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *box = new QCheckBox(rates::roomTypeLabel(type));
            box->setObjectName(u"planType_"_s + QString::number(id));
            box->setChecked(ticked);
            // Unticking a type also takes away its star, which keeps a plan from being the default
            // of a type it no longer covers. The id is captured by value, as the loop variable is
            // gone by the time of a click.
            QObject::connect(box, &QCheckBox::clicked, box, [this, id](bool on) {
                if (on) {
                    if (!_types.contains(id))
                        _types.append(id);
                } else {
                    _types.removeAll(id);
                    _primary.removeAll(id);
                }
                // The redraw is queued because it removes the very box whose click is being
                // handled. With the editor as context, the call is dropped if the editor is
                // destroyed first.
                QMetaObject::invokeMethod(
                    this, [this] { _redrawTypes(); }, Qt::QueuedConnection);
            });
            line->addWidget(box);
            auto *star = new WebButton({}, {},
                                       {.icon = kPlanStarGlyph,
                                        .color = primary ? kPlanAmber : kPlanGrey,
                                        .outlined = !primary});
            star->setObjectName(u"planPrimary_"_s + QString::number(id));
            star->setToolTip(t(u"admin.app.rates.dat_lam_goi_mac_dinh_cua_loai"_s,
                               u"Đặt làm gói mặc định của loại phòng này"_s));
            star->setAccessibleName(star->toolTip());
            star->setCheckable(true);
            star->setChecked(primary);
            // A Tab stop on every row: on a room type not yet ticked it ticks it too, as the
            // default plan of a type is one of its plans.
            star->setOnPressed([this, id] {
                // removeAll returns how many it removed, so 0 means the star was off and is now
                // set. With _types {3} and _primary empty, a press on type 7 gives {3, 7} and {7};
                // a second press empties _primary but leaves 7 ticked.
                if (!_primary.removeAll(id)) {
                    _primary.append(id);
                    if (!_types.contains(id))
                        _types.append(id);
                }
                // Queued for the same reason as after a tick: the pressed star belongs to a row
                // the redraw removes.
                QMetaObject::invokeMethod(
                    this, [this] { _redrawTypes(); }, Qt::QueuedConnection);
            });
            line->addWidget(star);
            // Its star says which room type it is for.
            setAccessibleRowKey(row, rates::roomTypeLabel(type));
            line->addStretch(1);
            _typeColumn->addWidget(row);
        }
        // Rows made anew join the end of the tab chain: put them back in reading order, between
        // the description and "Đang bật" (they show after this turn of the event loop).
        QWidget *before = _description;
        // The search goes through all levels and can still meet rows just taken out of the layout,
        // so each widget found is tested before it joins the chain.
        for (QWidget *w : _typeList->findChildren<QWidget *>()) {
            // A box or star of a current row has a parent that the column holds. The rows
            // themselves also stop here, since their parent is the list and not a row.
            if (_typeColumn->indexOf(w->parentWidget()) < 0)
                continue; // an old row on its way out
            // Leaves just the boxes and stars that take Tab, not inner parts they may have.
            if (!(w->focusPolicy() & Qt::TabFocus) ||
                !(qobject_cast<QCheckBox *>(w) || qobject_cast<WebButton *>(w)))
                continue;
            // Each call links one pair, so the order has to be built step by step: description,
            // box 1, star 1, box 2, star 2, and after the loop the active box.
            QWidget::setTabOrder(before, w);
            before = w;
            if (!focused.isEmpty() && w->objectName() == focused)
                QMetaObject::invokeMethod( // once the new row shows
                    w, [w] { w->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
        }
        QWidget::setTabOrder(before, _active);
        // As tall as the fields need, up to what the window leaves: measured once the new rows
        // have been shown, which the layout does after this turn of the event loop.
        QMetaObject::invokeMethod(
            this, [this] { _fit(); }, Qt::QueuedConnection);
    }

    // Sets the minimum height and leaves the maximum alone. With a maximum of 482, content 300
    // high gives 302 and shows whole; content 600 high gives 482 and scrolls. The width of 520 is
    // that of the scroll area.
    void _fit()
    {
        QLayout *layout = _content->layout();
        const int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(520)
                                                       : layout->totalSizeHint().height();
        _scroll->setMinimumHeight(std::min(wanted + 2, _scroll->maximumHeight()));
    }

    // The editor's own copy, so rows can be redrawn for as long as the dialog is open without
    // reading the page's data, which a load may replace meanwhile.
    QList<RatesData::RoomType> _roomTypes;
    QList<qint64> _types;
    // The types this plan is the default of. Presses in the editor keep it a subset of _types: a
    // star adds to both lists and an untick removes from both.
    QList<qint64> _primary;
    QLineEdit *_name;
    QLineEdit *_code;
    QLineEdit *_base;
    QPlainTextEdit *_description;
    QCheckBox *_active;
    QWidget *_typeList;
    QVBoxLayout *_typeColumn;
    QScrollArea *_scroll;
    QWidget *_content;
};

// The save of the editor: the required fields are checked first, and a refusal reaches the
// editor, which stays open with everything typed.
QCoro::Task<> savePlan(PmsRepository *repo, std::optional<qint64> id, bool complete,
                       json::object body)
{
    // Thrown inside the coroutine, the refusal comes out where the task is awaited, the same way
    // as a failure of the request, so one handler serves both. Nothing has been sent at this
    // point.
    if (!complete)
        throw ApiException(t(u"admin.app.rates.ten_goi_gia_va_it_nhat_1_loai"_s,
                             u"Tên gói giá và ít nhất 1 loại phòng là bắt buộc."_s));
    co_await repo->saveRatePlan(id, std::move(body));
}

QString deleteQuestion(const QString &name)
{
    return t(u"admin.app.rates.xoa_goi_gia_2"_s, u"Xóa gói giá \"{name}\"?"_s,
             {{u"name"_s, toJson(name)}});
}

} // namespace

// Needs _data to hold a value, which it reads without a check. It builds the panel from that load
// alone and returns it without placing it; the buttons carry their own copies of what they act on,
// so they do not depend on the plans staying in memory.
QWidget *RatesPage::_plansPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(u"ratesPlans"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the gradient and border on the panel itself; a bare rule
    // would pass to the widgets inside it.
    panel->setStyleSheet(u"QWidget#ratesPlans { background: qlineargradient(x1:0, y1:0, x2:1, "
                         "y2:1, stop:0 #F1FAF3, stop:1 #E3F4E7); border:1px solid %1;"
                         " border-radius:8px; }"_s.arg(AppColor::success.name()));
    // The outer widget supplies the space around the border, since the panel's own margins lie
    // within it. It is what the caller gets back.
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(16, 16, 16, 0);
    holderColumn->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *tag = planText(faGlyph(kPlanTagGlyph), u"color:#1E7E34;border:none"_s);
    tag->setFont(faFont(14));
    head->addWidget(tag);
    head->addWidget(planText(t(u"admin.app.rates.goi_gia_2"_s, u"Gói giá"_s),
                             u"font-weight:bold;color:#1E7E34;border:none"_s),
                    1);
    if (_canEdit()) {
        // Adding and editing are started as plain tasks of the page, whereas a delete goes through
        // _run. No plan passed means a new one.
        auto *add = new WebButton(t(u"admin.app.rates.them_goi_gia"_s, u"Thêm gói giá"_s),
                                  [this] { _start(_editPlan(std::nullopt)); },
                                  {.icon = Glyph::plus, .color = kPlanGreen});
        add->setObjectName(u"ratesAddPlan"_s);
        head->addWidget(add);
    }
    column->addLayout(head);
    column->addWidget(planText(
        t(u"admin.app.rates.moi_goi_gia_co_the_ap_dung_cho"_s,
          u"Mỗi gói giá có thể áp dụng cho nhiều loại phòng. Đặt 1 gói làm mặc định (primary) cho từng loại phòng."_s),
        u"color:%1;border:none"_s.arg(AppColor::secondary.name())));

    // With no plans a notice takes the place of the table, and the add button above it is still
    // there for those who may edit.
    if (_data->plans.isEmpty()) {
        auto *none =
            planText(t(u"admin.app.rates.chua_co_goi_gia_nao"_s, u"Chưa có gói giá nào."_s),
                     u"QLabel { background:#E7F5FF; color:#055160; border:1px solid "
                     "#B6E0FE; border-radius:6px; padding:10px; }"_s);
        none->setObjectName(u"ratesNoPlans"_s);
        column->addWidget(none);
        return holder;
    }
    QList<WebRow> rows;
    for (const RatesData::Plan &plan : std::as_const(_data->plans)) {
        auto *badges = new QWidget;
        auto *flow = new FlowLayout(4, 4, badges);
        flow->setContentsMargins(0, 2, 0, 2);
        // Badges follow the order of the plan's own list. A type that is also among the primary
        // ones gets the star and amber: with types 3 and 5 and primary 5, the first badge is grey
        // and the second starred.
        for (const qint64 id : plan.roomTypeIds) {
            const bool primary = plan.primaryRoomTypeIds.contains(id);
            const QString label = roomTypeName(*_data, id);
            auto *badge = primary ? new WebBadge(u"★ "_s + label, kPlanAmber, AppColor::text)
                                  : new WebBadge(label, kPlanGrey);
            flow->addWidget(badge);
        }
        // A dash keeps the cell from looking like a failed load when the plan covers no room type.
        if (plan.roomTypeIds.isEmpty())
            flow->addWidget(planText(u"—"_s));
        auto *status = plan.active ? new WebBadge(t(u"admin.app.rates.bat"_s, u"BẬT"_s), kPlanGreen)
                                   : new WebBadge(t(u"admin.app.rates.tat"_s, u"TẮT"_s), kPlanGrey);
        auto *statusCell = new QWidget;
        auto *statusLine = new QHBoxLayout(statusCell);
        statusLine->setContentsMargins(0, 0, 0, 0);
        statusLine->addWidget(status, 0, Qt::AlignCenter);
        // The style hint lets Qt pick another fixed-width font where Consolas is not installed.
        QFont mono(u"Consolas"_s);
        mono.setStyleHint(QFont::Monospace);
        auto *code = planText(plan.code.isEmpty() ? u"-"_s : plan.code);
        code->setFont(mono);
        // The cells stand in the order of the columns declared after the loop; a change to one
        // list has to be made in the other. The base rate is brought to a whole number before it
        // is formatted.
        WebRow row{WebCell::plain(plan.name, {}, QFont::Bold), WebCell::widget(code),
                   WebCell::widget(badges),
                   WebCell(formatMoney(double(rates::wholeNumber(plan.baseRate)))),
                   WebCell::widget(statusCell)};
        if (_canEdit()) {
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            line->addStretch(1);
            // A copy for the button to keep. The loop variable refers into _data, which the next
            // load replaces, so capturing the reference would leave the press reading freed
            // memory.
            const std::optional<RatesData::Plan> editing = plan;
            auto *edit =
                new WebButton({}, [this, editing] { _start(_editPlan(editing)); },
                              {.icon = Glyph::pen, .color = AppColor::primary, .outlined = true});
            edit->setObjectName(u"planEdit_"_s + QString::number(plan.id));
            edit->setToolTip(t(u"admin.app.rates.sua_goi_gia"_s, u"Sửa gói giá"_s));
            edit->setAccessibleName(edit->toolTip());
            line->addWidget(edit);
            // A plan that is the default of at least one room type gets no delete button. To
            // delete it, its stars have to be taken off in the editor and saved first.
            if (plan.primaryRoomTypeIds.isEmpty()) {
                const qint64 id = plan.id;
                const QString name = plan.name;
                auto *remove = new WebButton(
                    {},
                    [this, id, name] {
                        _run(u"delete"_s, [this, id, name] { return _deletePlan(id, name); });
                    },
                    {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true});
                _actions->hold(remove);
                remove->setObjectName(u"planDelete_"_s + QString::number(plan.id));
                remove->setToolTip(t(u"admin.app.rates.xoa_goi_gia"_s, u"Xoá gói giá"_s));
                remove->setAccessibleName(remove->toolTip());
                line->addWidget(remove);
            }
            line->addStretch(1);
            row << WebCell::widget(actions);
        }
        rows << row;
    }
    QList<WebCol> cols{{t(u"admin.app.common.ten"_s, u"Tên"_s), 3},
                       {t(u"admin.app.common.ma"_s, u"Mã"_s), 1},
                       {t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), 5},
                       {t(u"admin.app.rates.gia_co_ban"_s, u"Giá cơ bản"_s), 2},
                       {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2, Qt::AlignCenter}};
    // The same condition as for the action cell of each row, so the header and the rows both have
    // five columns, or both six.
    if (_canEdit())
        cols.append({t(u"admin.app.common.thao_tac"_s, u"Thao tác"_s), 2, Qt::AlignCenter});
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"ratesPlanTable"_s);
    table->setAutoFillBackground(true);
    column->addWidget(table);
    return holder;
}

// Opens the editor, waits until it closes and loads the grid and plans again if the server
// changed. The plan is taken by value because the coroutine goes on after the button's press has
// returned.
QCoro::Task<> RatesPage::_editPlan(std::optional<RatesData::Plan> plan)
{
    if (!_data)
        co_return;
    // Taken before the first wait: the page can be destroyed while the dialog is open, and this is
    // how the code after it finds out.
    auto alive = _life.watch();
    QPointer<PlanEditor> editor = new PlanEditor(*_data, plan, window());
    // An absent id tells the repository to create a plan; a present one names the plan to update.
    const std::optional<qint64> id = plan ? std::optional<qint64>(plan->id) : std::nullopt;
    // A local copy of the pointer lets the save callback work without touching the page, which may
    // be gone by then.
    PmsRepository *repo = _repo;
    PlanEditor *raw = editor;
    editor->setCreates(!id);
    // Completeness and body are read on each press of save, so what was corrected after a refusal
    // counts in the next attempt.
    editor->setSave(
        [repo, id, raw] {
            return savePlan(repo, id, !raw->name().isEmpty() && raw->hasRoomTypes(),
                            raw->requestBody());
        },
        [raw](const QString &m) {
            // An empty required field gets the message beside it. Everything else, a refusal by
            // the server included, shows as a notice over the editor, and so does a missing room
            // type when there is no box to point at.
            if (QWidget *missing = raw->missingField())
                showFieldError(missing, m);
            else
                showSnack(raw, m, {.error = true});
        });
    const DialogEnd saved = co_await openSaveDialog(editor);
    // Nothing changed means nothing to load, and a page that is gone must not be touched. The
    // success notice below depends on a separate test, so a change that did not end as a plain
    // save still brings the reload, without claiming success.
    if (!saved.changedServer() || alive.expired())
        co_return;
    if (saved)
        showSnack(this, plan
                            ? t(u"admin.app.rates.da_cap_nhat_goi_gia"_s, u"Đã cập nhật gói giá."_s)
                            : t(u"admin.app.rates.da_tao_goi_gia_moi"_s, u"Đã tạo gói giá mới."_s));
    co_await _load();
}

// Runs as a write of the page's runner: asks, deletes, then loads. A failed delete throws out of
// the wait on the repository, so neither the success notice nor the load here is reached and the
// runner deals with the error.
QCoro::Task<> RatesPage::_deletePlan(qint64 id, QString name)
{
    auto alive = _life.watch();
    const QString title = t(u"admin.app.rates.xoa_goi_gia"_s, u"Xoá gói giá"_s);
    const QString question = deleteQuestion(name);
    const bool yes = co_await confirmDialog(this, title, question);
    // Tested after the question closes, as the page may have gone while it was open; nothing has
    // been sent if it has.
    if (!yes || alive.expired())
        co_return;
    PmsRepository *repo = _repo;
    // After a lost answer the runner loads the plans again.
    co_await repo->deleteRatePlan(id);
    // The request is a second wait, so the page is checked again. The plan is deleted by now, and
    // only the notice and reload are left out.
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.rates.da_xoa_goi_gia"_s, u"Đã xóa gói giá."_s));
    co_await _load();
}
