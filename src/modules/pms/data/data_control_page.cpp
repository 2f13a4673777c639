/*
 * Lets the user export, import and fetch templates for hotel data by type, and edit the origins
 * allowed to call the API or embed the booking engine. A frame loads the server's answer and
 * passes it to _shown(), which builds the cards anew; the hotel filter and date ranges live in
 * page members, so they survive that. Export, template, guest, import and save clicks go through
 * _run() to one shared runner, and _refreshActions() shows which of them is busy. Date picking
 * runs apart from the runner. Tasks watch _life, which ends with the page.
 */
#include "modules/pms/data/data_control_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/data/data_control_saved_notice.h"
#include "modules/pms/data/pms_csv_import_dialog.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kTeal = argb(0xFF20C997);
const QDate kFirstPickable(2015, 1, 1);
const QDate kLastPickable(2100, 1, 1);

// These types get date controls. The others never gain an entry in _dateFrom or _dateTo, so their
// export sends empty dates.
bool hasDateRange(const QString &type)
{
    return type == u"bookings" || type == u"rates";
}

QPushButton *presetButton(const QString &label)
{
    auto *b = new QPushButton(label);
    b->setAccessibleName(label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 6px 10px; }"
                     " QPushButton:hover { background: #F0F6FF; }"_s.arg(AppColor::primary.name()));
    return b;
}

// Goes to the first of the next month and back one day, which settles month length and leap years:
// for 2024 and 2 that is 2024-03-01, then 2024-02-29. December rolls into the next year the same
// way.
QDate lastOfMonth(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

} // namespace

// Empty save, pick and today functions are replaced by the download folder, the local file picker
// and the local date. The repository is kept as a pointer and must outlive the page's use of it.
// The runner's reload lambda reads _frame when it is called, not here, so it may be made before
// the frame exists.
DataControlPage::DataControlPage(ModuleContext ctx, QString key, PmsRepository &repo,
                                 SaveTextFunction save, PickFileFunction pick, Clock today,
                                 QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _save(save ? std::move(save) : SaveTextFunction(saveToDownloads)),
      _pickFile(pick ? std::move(pick) : PickFileFunction(pickLocalFile)),
      _today(today ? std::move(today) : Clock([] { return localToday(); })),
      _runner(new ActionRunner(this, [this] { return _frame->load(); }))
{
    setObjectName(u"dataControlPage"_s);
    connect(_runner, &ActionRunner::busyChanged, this, [this] { _refreshActions(); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(t(u"admin.app.data_control.kiem_soat_du_lieu"_s, u"Kiểm soát dữ liệu"_s)));
    _frame = new AnswerFrame([this] {
        return answerShown(_repo->dataControl(),
                           [this](const json::object &data) { return _shown(data); });
    });
    column->addWidget(_frame);
    column->addStretch(1);
    scroll->setWidget(content);
    _frame->reload();
}

DataControlPage::~DataControlPage()
{
    // Ends the watch while the members still exist: tasks that resume later see alive expired and
    // leave the page alone.
    _life.end();
}

// The pair holds the first and last day. An unknown name, and also "clear", gives nullopt. For
// 2024-05-15, this_month is 2024-05-01 to 2024-05-31 and last_year is 2023-01-01 to 2023-12-31.
std::optional<std::pair<QDate, QDate>> DataControlPage::presetRange(const QString &preset,
                                                                    QDate today)
{
    const int y = today.year();
    const int m = today.month();
    if (preset == u"this_month")
        return std::pair{QDate(y, m, 1), lastOfMonth(y, m)};
    if (preset == u"last_month") {
        // Stepping back from the first of the month cannot hit a missing day, and the year
        // follows: January 2024 gives 2023-12-01, so the end must use first.year() and not y.
        const QDate first = QDate(y, m, 1).addMonths(-1);
        return std::pair{first, lastOfMonth(first.year(), first.month())};
    }
    if (preset == u"this_year")
        return std::pair{QDate(y, 1, 1), QDate(y, 12, 31)};
    if (preset == u"last_year")
        return std::pair{QDate(y - 1, 1, 1), QDate(y - 1, 12, 31)};
    return std::nullopt;
}

bool DataControlPage::_canManage() const
{
    return _ctx.can(u"pms.settings.manage"_s);
}

// The guest list holds passport data: the same right as the booking list's guest export.
bool DataControlPage::_canExportGuests() const
{
    return _ctx.can(u"pms.bookings.view"_s);
}

// Runs for each answer to be shown. The origin texts are copied before the cards are built because
// _apiCard() fills its fields from them; text typed but not saved is replaced here.
QWidget *DataControlPage::_shown(const json::object &data)
{
    const json::value &settings = member(data, "api_settings");
    _allowedOrigin = asStr(member(settings, "allowed_origin"));
    _embedOrigins = asStr(member(settings, "embed_allowed_origins"));
    _data = data;
    // These hold the buttons of the previous view, so they are emptied before the cards add their
    // own.
    _actions.clear();
    _dateButtons.clear();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_hotelBar());
    for (const json::object &kind : asList(member(*_data, "types")))
        column->addWidget(_typeCard(asStr(member(kind, "key")), asStr(member(kind, "label"))));
    column->addWidget(_apiCard());
    // A load can happen inside an action, as at the end of _saveApi(). The runner is then still
    // busy, and the new buttons have to pick up that state.
    _refreshActions();
    return inner;
}

// The value 0 stands for all hotels and is also what an empty choice becomes. Passing _hotelFilter
// as the selected value keeps the choice over a rebuild. Changing it starts no request; exports,
// the guest list and the import read it when they run.
QWidget *DataControlPage::_hotelBar()
{
    FormDropdown<qint64>::Options options{
        {0,
         t(u"admin.app.data_control.tat_ca_khach_san_cua_toi"_s, u"Tất cả khách sạn của tôi"_s)}};
    for (const json::object &hotel : asList(member(*_data, "hotels")))
        options.append({asInt(member(hotel, "id")).value_or(0), asStr(member(hotel, "name"))});
    auto *hotels = formDropdown<qint64>(
        _hotelFilter, options, [this](std::optional<qint64> v) { _hotelFilter = v.value_or(0); });
    hotels->setObjectName(u"hotelFilter"_s);
    QWidget *field = formField(t(u"admin.app.common.khach_san"_s, u"Khách sạn"_s), hotels);
    field->setFixedWidth(300);

    auto *bar = new QWidget;
    auto *flow = new FlowLayout(16, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(field);
    QLabel *note =
        wrappedLabel(t(u"admin.app.data_control.chi_khach_san_cua_tai_khoan_ban"_s,
                       u"Chỉ khách sạn của tài khoản bạn được xuất; khách sạn dùng chung "
                       u"của nền tảng không nằm trong đây."_s),
                     AppColor::secondary);
    note->setObjectName(u"hotelNote"_s);
    flow->addWidget(note);
    return new WebCard(bar, {.accent = AppColor::info});
}

// Builds one card, with date controls only for types that have a range. The marker given to _run()
// must equal the one given to _addAction(): for rates both are "export:rates", and if they
// differed the button would not read busy while its action ran.
QWidget *DataControlPage::_typeCard(const QString &type, const QString &label)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (hasDateRange(type))
        column->addWidget(_dateControls(type));

    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString exporting = t(u"admin.app.data_control.dang_xuat"_s, u"Đang xuất..."_s);

    auto *exportButton = new WebButton(
        t(u"admin.app.data_control.xuat_csv"_s, u"Xuất CSV"_s),
        [this, type] {
            _run(u"export:"_s + type, [this, type] { return _download(Download::Export, type); });
        },
        {.icon = Glyph::download, .color = AppColor::primary, .outlined = true});
    exportButton->setObjectName(u"exportButton_"_s + type);
    _addAction(exportButton, u"export:"_s + type, exporting);
    flow->addWidget(exportButton);

    auto *templateButton =
        new WebButton(t(u"admin.app.data_control.tai_file_mau_nhap"_s, u"Tải file mẫu nhập"_s),
                      [this, type] {
                          _run(u"template:"_s + type,
                               [this, type] { return _download(Download::Template, type); });
                      },
                      {.color = AppColor::secondary, .outlined = true});
    templateButton->setObjectName(u"templateButton_"_s + type);
    _addAction(templateButton, u"template:"_s + type,
               t(u"admin.app.data_control.dang_tai"_s, u"Đang tải..."_s));
    flow->addWidget(templateButton);

    // This download uses the hotel filter but not the dates, as it concerns the current day. Only
    // the bookings card has the button, which is why its marker needs no type.
    if (type == u"bookings" && _canExportGuests()) {
        auto *guests = new WebButton(
            t(u"admin.app.data_control.xuat_khach_check_in_hom_nay"_s,
              u"Xuất khách check-in hôm nay"_s),
            [this, type] {
                _run(u"guests"_s, [this, type] { return _download(Download::Guests, type); });
            },
            {.color = kTeal, .outlined = true});
        guests->setObjectName(u"guestsButton"_s);
        _addAction(guests, u"guests"_s, exporting);
        flow->addWidget(guests);
    }
    if (_canManage()) {
        auto *importButton = new WebButton(
            t(u"admin.app.data_control.nhap_csv"_s, u"Nhập CSV"_s),
            [this, type] { _run(u"import:"_s + type, [this, type] { return _import(type); }); },
            {.icon = Glyph::upload, .color = AppColor::success, .outlined = true});
        importButton->setObjectName(u"importButton_"_s + type);
        _addAction(importButton, u"import:"_s + type,
                   t(u"admin.app.data_control.dang_nhap"_s, u"Đang nhập..."_s));
        flow->addWidget(importButton);
    }
    column->addWidget(row);
    auto *card = new WebCard(inner, {.title = label, .accent = AppColor::primary});
    card->setObjectName(u"typeCard_"_s + type);
    return card;
}

QWidget *DataControlPage::_dateControls(const QString &type)
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // The date buttons start without text; _refreshDates() labels them below, which works only
    // once they are in _dateButtons. They use runDetached() and not _run(), so choosing a date
    // does not occupy the runner.
    auto *from =
        new WebButton(QString(), [this, type] { runDetached(_pick(type, true), {}, &_life); },
                      {.icon = Glyph::calendar, .color = AppColor::primary, .outlined = true});
    from->setObjectName(u"fromButton_"_s + type);
    auto *to =
        new WebButton(QString(), [this, type] { runDetached(_pick(type, false), {}, &_life); },
                      {.icon = Glyph::calendar, .color = AppColor::primary, .outlined = true});
    to->setObjectName(u"toButton_"_s + type);
    flow->addWidget(from);
    flow->addWidget(to);
    _dateButtons.insert(type, {from, to});

    const QList<std::pair<QString, QString>> presets{
        {u"this_month"_s, t(u"admin.app.data_control.thang_nay"_s, u"Tháng này"_s)},
        {u"last_month"_s, t(u"admin.app.common.thang_truoc"_s, u"Tháng trước"_s)},
        {u"this_year"_s, t(u"admin.app.data_control.nam_nay"_s, u"Năm nay"_s)},
        {u"last_year"_s, t(u"admin.app.data_control.nam_truoc"_s, u"Năm trước"_s)},
        {u"clear"_s, t(u"admin.app.data_control.tuy_chinh_xoa"_s, u"Tùy chỉnh / Xóa"_s)}};
    for (const auto &[preset, label] : presets) {
        QPushButton *b = presetButton(label);
        b->setObjectName(u"preset_"_s + preset + u'_' + type);
        // preset is copied because the binding refers to the local list, which is gone when a
        // click comes.
        connect(b, &QPushButton::clicked, this,
                [this, type, preset = preset] { _preset(type, preset); });
        flow->addWidget(b);
    }
    _refreshDates(type);
    return row;
}

// Shows both origin lists as editable fields, or read-only without the right to manage. Every
// change of text is written to the members, and _saveApi() sends those, so it needs no pointer to
// fields that a reload may have replaced.
QWidget *DataControlPage::_apiCard()
{
    const bool manage = _canManage();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *allowed = new QLineEdit(_allowedOrigin);
    allowed->setObjectName(u"allowedOriginField"_s);
    allowed->setPlaceholderText(u"https://example.com, https://www.example.com"_s);
    allowed->setReadOnly(!manage);
    connect(allowed, &QLineEdit::textChanged, this,
            [this](const QString &v) { _allowedOrigin = v; });
    column->addWidget(formField(
        t(u"admin.app.data_control.cors_allowed_origin"_s, u"CORS allowed origin"_s), allowed,
        {.help = t(u"admin.app.data_control.de_trong_chan_goi_api_tu_trinh"_s,
                   u"Để trống = chặn gọi API từ trình duyệt; * = cho phép mọi origin. Chỉ chấp "
                   u"nhận dạng https:// kèm tên miền, không có đường dẫn."_s)}));
    column->addSpacing(12);

    auto *embed = new QLineEdit(_embedOrigins);
    embed->setObjectName(u"embedOriginsField"_s);
    embed->setPlaceholderText(u"https://hotel-example.com, https://www.hotel-example.com"_s);
    embed->setReadOnly(!manage);
    connect(embed, &QLineEdit::textChanged, this, [this](const QString &v) { _embedOrigins = v; });
    column->addWidget(formField(
        t(u"admin.app.data_control.website_duoc_phep_nhung_booking"_s,
          u"Website được phép nhúng Booking Engine"_s),
        embed,
        {.help = t(u"admin.app.data_control.danh_sach_origin_duoc_hien_thi"_s,
                   u"Danh sách origin được hiển thị Booking Engine trong iframe, cách nhau bằng "
                   u"dấu phẩy. Để trống = không cho website ngoài nhúng."_s)}));

    if (manage) {
        column->addSpacing(12);
        auto *save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s),
                                   [this] { _run(u"api"_s, [this] { return _saveApi(); }); },
                                   {.icon = Glyph::floppyDisk, .color = AppColor::success});
        save->setObjectName(u"saveApiButton"_s);
        _addAction(save, u"api"_s, t(u"admin.app.common.dang_luu"_s, u"Đang lưu..."_s));
        column->addWidget(save, 0, Qt::AlignLeft);
    }
    auto *card =
        new WebCard(inner, {.title = t(u"admin.app.data_control.rest_api_nhung_booking_engine"_s,
                                       u"REST API & nhúng Booking Engine"_s),
                            .accent = AppColor::secondary});
    card->setObjectName(u"apiCard"_s);
    return card;
}

// Takes the accessible name from the idle label, before the button can show busyLabel, and puts
// the button under the runner's hold.
void DataControlPage::_addAction(WebButton *button, QString marker, QString busyLabel)
{
    button->setAccessibleName(button->label());
    _actions.append({button, std::move(marker), std::move(busyLabel)});
    _runner->hold(button);
}

// Starts the action if the runner accepts it. When run() returns false the marker stays, so the
// action under way keeps its busy label. A busyChanged signal sent inside run() still finds the
// old marker, which is why the buttons are refreshed again after it is set.
void DataControlPage::_run(QString marker, std::function<QCoro::Task<>()> action)
{
    if (_runner->run(std::move(action))) {
        _runningMarker = std::move(marker);
        _refreshActions();
    }
}

void DataControlPage::_refreshActions()
{
    // The runner holds the buttons; the one that runs reads busy.
    _actions.removeIf([](const ActionButton &a) { return a.button.isNull(); });
    // The marker is not cleared when an action ends, so busy() has to be part of the test.
    for (const ActionButton &a : std::as_const(_actions))
        a.button->setBusy(_runner->busy() && a.marker == _runningMarker, a.busyLabel);
}

// Looks up the buttons by type at the moment of the call, so a picker that ends after a rebuild
// labels the new ones. A type without date buttons gives a null pair and is skipped. An empty side
// reads as the plain caption, a set one as "Từ 2024-05-01".
void DataControlPage::_refreshDates(const QString &type)
{
    const auto buttons = _dateButtons.value(type);
    if (!buttons.first)
        return;
    const QString from = _dateFrom.value(type);
    const QString to = _dateTo.value(type);
    WebButton *fromButton = buttons.first;
    WebButton *toButton = buttons.second;
    fromButton->setLabel(from.isEmpty() ? t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s)
                                        : t(u"admin.app.data_control.tu"_s, u"Từ {from}"_s,
                                            {{u"from"_s, toJson(from)}}));
    toButton->setLabel(
        to.isEmpty() ? t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s)
                     : t(u"admin.app.data_control.den"_s, u"Đến {to}"_s, {{u"to"_s, toJson(to)}}));
    fromButton->setAccessibleName(fromButton->label());
    toButton->setAccessibleName(toButton->label());
}

// A range preset replaces both dates, "clear" removes both, and any other name changes nothing. On
// 2024-05-15, last_month stores 2024-04-01 and 2024-04-30 under the type.
void DataControlPage::_preset(const QString &type, const QString &preset)
{
    if (const auto range = presetRange(preset, _today())) {
        _dateFrom.insert(type, isoDate(range->first));
        _dateTo.insert(type, isoDate(range->second));
    } else if (preset == u"clear") {
        _dateFrom.remove(type);
        _dateTo.remove(type);
    }
    _refreshDates(type);
}

// Chooses one side of the range; start selects the map both for reading and for writing. type is
// taken by value because the click's lambda may be destroyed with its button during the wait. A
// cancelled picker keeps the stored date.
QCoro::Task<> DataControlPage::_pick(QString type, bool start)
{
    auto alive = _life.watch();
    const QDate stored =
        QDate::fromString(start ? _dateFrom.value(type) : _dateTo.value(type), Qt::ISODate);
    // With no stored date fromString() returns an invalid one, and the picker then opens on today.
    const QDate initial = stored.isValid() ? stored : _today();
    const std::optional<QDate> picked =
        co_await pickDate(this, initial, kFirstPickable, kLastPickable);
    if (alive.expired() || !picked)
        co_return;
    (start ? _dateFrom : _dateTo).insert(type, isoDate(*picked));
    _refreshDates(type);
}

// Fetches one CSV text for the chosen kind, saves it and tells the user where it went. An
// ApiException and a FileSaveError are both caught here, so to the runner such an action ends
// normally.
QCoro::Task<> DataControlPage::_download(Download what, QString type)
{
    auto alive = _life.watch();
    if (what == Download::Guests && !_canExportGuests())
        co_return;
    // Taken before the wait: the file is still written when the page closes meanwhile.
    SaveTextFunction save = _save;
    // Fixed before the request, so the message about no guests names the day it was asked for even
    // when midnight passes.
    const QString today = isoDate(_today());
    QWidget *context = this;
    try {
        json::object reply;
        if (what == Download::Export)
            reply = co_await _repo->exportData(type, _dateFrom.value(type), _dateTo.value(type),
                                               _hotelFilter);
        else if (what == Download::Template)
            reply = co_await _repo->dataTemplate(type);
        else
            reply = co_await _repo->checkinGuestsToday(_hotelFilter);
        // The optional keeps a missing count apart from 0: for an export, a count of 0 leads to
        // the message below, no count at all to a saved file.
        const std::optional<qint64> counted = asInt(member(reply, "count"));
        const qint64 count = counted.value_or(0);
        // An export the server says has no rows would only be a header line: say so instead of
        // writing it. An answer that does not count its rows is saved as sent.
        if (what != Download::Template && counted && count < 1) {
            if (alive.expired())
                co_return;
            const QString message =
                what == Download::Guests
                    ? t(u"admin.app.booking_tools.khong_co_khach"_s,
                        u"Không có khách nhận phòng ngày {date}."_s, {{u"date"_s, toJson(today)}})
                    : t(u"admin.app.data_control.khong_co_du_lieu_de_xuat"_s,
                        u"Không có dữ liệu để xuất."_s);
            showSnack(context, message, {.error = true});
            co_return;
        }
        // alive is not tested between the reply and this line: a page closed during the request
        // still gets its file, and only the notice is dropped.
        const QString path =
            co_await save(asStr(member(reply, "filename")), asStr(member(reply, "csv")));
        if (alive.expired())
            co_return;
        // The trailing space belongs to the count: 25 rows give "Đã lưu 25 dòng vào" and the path,
        // and an empty text leaves a single space there.
        const QString rows = count >= 1 ? t(u"admin.app.data_control.dong"_s, u"{count} dòng "_s,
                                            {{u"count"_s, count}})
                                        : QString();
        showSavedFileNotice(context,
                            t(u"admin.app.data_control.da_luu_vao"_s, u"Đã lưu {p1}vào {path}"_s,
                              {{u"p1"_s, toJson(rows)}, {u"path"_s, toJson(path)}}),
                            path);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(context, e.message(), {.error = true});
    } catch (const FileSaveError &e) {
        if (!alive.expired())
            showSnack(context, fileNotSavedText(e.message()), {.error = true});
    }
}

// Opens the import dialog for this type alone, with the page's hotels and current filter. Ends
// silently when the right is missing or no answer has been loaded. The host carries alive along so
// that the dialog's work can tell when the page is gone.
QCoro::Task<> DataControlPage::_import(QString type)
{
    auto alive = _life.watch();
    if (!_canManage() || !_data)
        co_return;
    const PmsCsvImportHost host{.widget = this, .alive = alive};
    const QList<json::object> hotels = asList(member(*_data, "hotels"));
    const PmsCsvTypes types{{type, type}};
    // The page shows nothing an import changes: no reload after it.
    co_await showPmsCsvImportDialog(host, _repo, hotels, types, _hotelFilter, _pickFile);
}

// Sends both texts as they stand in the members, trimmed at the ends. A failed save throws out of
// this task to the runner, skipping the notice and the load. After a success the load fills the
// fields from the server's answer, which may differ from what was typed.
QCoro::Task<> DataControlPage::_saveApi()
{
    auto alive = _life.watch();
    if (!_canManage())
        co_return;
    co_await _repo->saveApiSettings(_allowedOrigin.trimmed(), _embedOrigins.trimmed());
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.data_control.da_luu_cau_hinh_api"_s, u"Đã lưu cấu hình API."_s));
    co_await _frame->load();
}
