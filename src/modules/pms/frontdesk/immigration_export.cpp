/*
 * Lets the user choose a day, fetches the list of guests arriving on it as CSV text and hands that
 * to a save function. Choosing a day only changes _day and the button's label; the request is made
 * on export. Both are coroutines that can outlast the dialog, so after each wait they check a
 * watch on _life and then _open before they touch any member. A finished save closes the dialog
 * and leaves a notice on the parent window, while an empty day or an error leaves it open for
 * another try.
 */
#include "modules/pms/frontdesk/immigration_export.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/data/data_control_saved_notice.h"
#include "modules/pms/pms_repository.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int panelWidth = 420;

} // namespace

// Bounds handed to the date picker. The starting day comes from localToday() and isn't compared
// with them.
const QDate ImmigrationExport::kFirstDay(2020, 1, 1);
const QDate ImmigrationExport::kLastDay(2100, 1, 1);

ImmigrationExport::ImmigrationExport(PmsRepository &repo, SaveTextFunction save, QWidget *parent)
    : ScrimDialog(u"immigrationPanel"_s, panelWidth, parent), _repo(&repo), _save(std::move(save)),
      _day(localToday()), _actions(new ActionRunner(this))
{
    setObjectName(u"immigrationExport"_s);
    const QString title =
        t(u"admin.app.booking_tools.xuat_nhanh"_s, u"Xuất nhanh (Xuất nhập cảnh)"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"immigrationTitle"_s);
    column->addWidget(heading);

    auto *hint = plainLabel(
        t(u"admin.app.booking_tools.mo_ta_xuat"_s,
          u"Danh sách khách nhận phòng trong ngày (họ tên, ngày sinh, quốc tịch, hộ chiếu, ngày "
          u"nhận / trả phòng) để khai báo lưu trú."_s),
        kitFont(13), card);
    hint->setObjectName(u"immigrationHint"_s);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    hint->setPalette(grey);
    column->addWidget(hint);

    const QString dayText = t(u"admin.app.booking_tools.ngay_nhan_phong"_s, u"Ngày nhận phòng"_s);
    auto *dayLabel = plainLabel(dayText, kitFont(14, QFont::Bold), card);
    column->addWidget(dayLabel);
    // Created without a label; _showDay() fills it in at the end of the constructor and again
    // after each choice. The accessible name stays the caption, not the date.
    auto *dayButton = new WebButton(
        {}, [this] { _run(_pick()); },
        {.icon = Glyph::calendar, .color = AppColor::primary, .outlined = true}, card);
    dayButton->setObjectName(u"immigrationDay"_s);
    dayButton->setAccessibleName(dayText);
    dayLabel->setBuddy(dayButton);
    column->addWidget(dayButton, 0, Qt::AlignLeft);
    _dayButton = dayButton;

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    const QString cancelText = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    QPushButton *cancel = textButton(cancelText, card);
    cancel->setObjectName(u"immigrationCancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    _cancel = cancel;
    // The runner gets a function and not a task, so _export() isn't called, and no request goes
    // out, until the runner calls it.
    _exportButton = new WebButton(
        t(u"admin.app.booking_tools.xuat_csv"_s, u"Xuất CSV"_s),
        [this] { _actions->run([this] { return _export(); }); }, {.icon = Glyph::download}, card);
    _exportButton->setObjectName(u"immigrationExportCsv"_s);
    _exportButton->setAccessibleName(_exportButton->label());
    buttons->addWidget(_exportButton);
    column->addLayout(buttons);
    setTabOrder(dayButton, cancel);
    setTabOrder(cancel, _exportButton);
    setAnswerButtons(_exportButton, cancel, Dropping::silent);
    // One export at a time; the day and the dialog stay until it ended.
    _actions->hold(_dayButton);
    _actions->hold(_cancel);
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool busy) {
        _exportButton->setBusy(busy, t(u"admin.app.data_control.dang_xuat"_s, u"Đang xuất..."_s));
    });

    _showDay();
}

ImmigrationExport::~ImmigrationExport()
{
    // From here on, the watches held by waiting coroutines expire, before any member they would
    // use is destroyed.
    _life.end();
}

bool ImmigrationExport::busy() const
{
    return _actions->busy();
}

// QDialog's accept() and reject() both end here, so this one place covers every answer. The flag
// is cleared first, because the object can still exist for a while after closing and _life alone
// wouldn't show that the dialog is done.
void ImmigrationExport::done(int result)
{
    _open = false;
    ScrimDialog::done(result);
}

// Starts a task that nobody waits for. An error message is shown only while the dialog is open.
void ImmigrationExport::_run(QCoro::Task<> task)
{
    runDetached(
        std::move(task),
        [this](const QString &message) {
            if (_open)
                showSnack(this, message, {.error = true});
        },
        &_life);
}

QCoro::Task<> ImmigrationExport::_pick()
{
    const std::weak_ptr<void> alive = _life.watch();
    const std::optional<QDate> picked = co_await pickDate(this, _day, kFirstDay, kLastDay);
    // The watch has to be tested first: if the dialog is gone, reading _open would already touch
    // freed memory. An empty result means no day was chosen, and _day stays as it was.
    if (alive.expired() || !_open || !picked)
        co_return;
    _day = *picked;
    _showDay();
}

QCoro::Task<> ImmigrationExport::_export()
{
    const std::weak_ptr<void> alive = _life.watch();
    PmsRepository *repo = _repo;
    // Kept in the frame: the file is still written if the dialog goes meanwhile.
    const SaveTextFunction save = _save;
    // Taken before the first wait, so the request and the message about an empty day name the same
    // date.
    const QString date = isoDate(_day);
    try {
        const json::object answer = co_await repo->immigrationExport(date);
        if (alive.expired() || !_open)
            co_return;
        // A count that is missing or not a number is treated as 0, so no file is offered for it.
        const qint64 count = asInt(member(answer, "count")).value_or(0);
        if (count == 0) {
            showSnack(this,
                      t(u"admin.app.booking_tools.khong_co_khach"_s,
                        u"Không có khách nhận phòng ngày {date}."_s, {{u"date"_s, toJson(date)}}),
                      {.error = true});
            co_return;
        }
        const QString path =
            co_await save(asStr(member(answer, "filename")), asStr(member(answer, "csv")));
        // Checked again because the save is a second wait, during which the dialog can close. The
        // file may then be written without a notice.
        if (alive.expired() || !_open)
            co_return;
        // Chosen before accept(), since the notice should sit on a window that stays. After
        // accept() only local values are used, so the rest doesn't depend on the dialog's members.
        QWidget *window = parentWidget() ? parentWidget() : this;
        accept();
        showSavedFileNotice(window,
                            t(u"admin.app.booking_tools.da_luu_khach"_s,
                              u"Đã lưu {count} khách vào {path}"_s,
                              {{u"count"_s, json::value(count)}, {u"path"_s, toJson(path)}}),
                            path);
    } catch (const ApiException &e) {
        // A failed request and a failed save are reported apart, both under the same check as
        // above, as the exception can arrive after the dialog has gone.
        if (!alive.expired() && _open)
            showSnack(this, e.message(), {.error = true});
    } catch (const FileSaveError &e) {
        if (!alive.expired() && _open)
            showSnack(this, fileNotSavedText(e.message()), {.error = true});
    }
}

void ImmigrationExport::_showDay()
{
    // The same isoDate() text that _export() sends, so the button shows exactly the day that is
    // asked for.
    _dayButton->setLabel(isoDate(_day));
}

QCoro::Task<> showImmigrationExport(QWidget *context, PmsRepository *repo, SaveTextFunction save)
{
    // The top-level window becomes the parent, not the widget passed in, so the dialog and its
    // later notice don't hang on a small part of a page. Without a context there is no parent. The
    // repository is dereferenced at once and must not be null.
    QWidget *window = context ? context->window() : nullptr;
    co_await openOwnedDialog(new ImmigrationExport(*repo, std::move(save), window));
}
