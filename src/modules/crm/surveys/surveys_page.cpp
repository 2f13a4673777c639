/*
 * Lists the surveys page by page and offers the row actions the user's rights allow. The
 * constructor lays out the list, then starts two loads: the lookups that the form needs, and the
 * rows. fetch() gets a page and row() turns a record into cells and buttons; the buttons start the
 * coroutines below, which work on a copy of the record. Because the page can close while such a
 * coroutine waits, _edit() and _toggle() check a watch on _life before they touch it again.
 */
#include "modules/crm/surveys/surveys_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/surveys/survey_form.h"
#include "modules/crm/surveys/survey_results_page.h"
#include "modules/crm/surveys/survey_status.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kSurveyGrey(0x6C, 0x75, 0x7D);
constexpr QColor kSurveyOrange(0xFD, 0x7E, 0x14);
constexpr QColor kSurveyRed(0xDC, 0x35, 0x45);

QString surveysText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.surveys."_s + key, fallback, params);
}

QCoro::Task<> surveyResultsShown(QWidget *from, CrmRepository &repo, qint64 id)
{
    co_await pushPage(from, new SurveyResultsPage(repo, id));
}

} // namespace

QString surveyPeriodText(const json::object &survey)
{
    const QString start = asStr(member(survey, "start_date"));
    // Without a start the period is a dash, even if an end is set; without an end the arrow stays
    // with nothing after it.
    if (start.isEmpty())
        return u"-"_s;
    return start + u" → "_s + asStr(member(survey, "end_date"));
}

SurveysPage::SurveysPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : CrmRecordListPage(std::move(ctx), std::move(key), repo, parent),
      _actions(new ActionRunner(this, [this] { return load(); }))
{
    setObjectName(u"surveysPage"_s);
    QList<WebButton *> actions;
    if (can(u"surveys.create"_s)) {
        // Enabled once the lookups are here.
        _addButton = new WebButton(surveysText(u"tao_khao_sat"_s, u"Tạo khảo sát"_s), {},
                                   {.icon = Glyph::plus});
        _addButton->setObjectName(u"addSurveyButton"_s);
        actions << _addButton;
    }
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The six columns here and the six cells returned by row() must keep the same order; the last,
    // without a heading, holds the buttons.
    setUp({.name = u"surveys"_s,
           .title = surveysText(u"khao_sat"_s, u"Khảo sát"_s),
           .searchHint = surveysText(u"tim_kiem"_s, u"Tìm khảo sát..."_s),
           .chips = {{QString(), t(u"admin.app.crm_contracts.tat_ca"_s, u"Tất cả"_s)},
                     {u"draft"_s, surveyStatusLabel(u"draft"_s)},
                     {u"active"_s, surveyStatusLabel(u"active"_s)},
                     {u"closed"_s, surveyStatusLabel(u"closed"_s)}},
           .emptyText = surveysText(u"khong_co"_s, u"Không tìm thấy khảo sát nào"_s),
           .columns = {{surveysText(u"tieu_de"_s, u"Tiêu đề"_s), 4, left},
                       {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2, left},
                       {surveysText(u"cau_hoi"_s, u"Câu hỏi"_s), 1, right},
                       {surveysText(u"phan_hoi"_s, u"Phản hồi"_s), 1, right},
                       {surveysText(u"khoang_thoi_gian"_s, u"Khoảng thời gian"_s), 3, left},
                       {{}, 3, left}}},
          actions);
    // `this->` is needed because the constructor's `repo` parameter hides the method.
    run(loadLookups(this->repo().surveyLookups(), _lookups, _addButton, [this] { return _add(); }));
    _load();
}

SurveysPage::~SurveysPage()
{
    // Ends _life so that a coroutine waiting in _edit() or _toggle() finds its watch expired.
    _life.end();
}

QCoro::Task<CrmPage> SurveysPage::fetch(qint64 page, QString query, QString status)
{
    return repo().surveys(page, std::move(query), std::move(status));
}

WebRow SurveysPage::row(const json::object &survey)
{
    const QString status = asStr(member(survey, "status"));
    QList<WebButton *> buttons;
    // The click handlers hold their own copy of the survey, since they run after this call, when
    // the reference may no longer be valid.
    if (can(u"surveys.results"_s))
        buttons << crmRowButton(CrmRecordGlyph::chartPie, kSurveyGrey,
                                surveysText(u"ket_qua"_s, u"Kết quả"_s), u"surveyResultsButton"_s,
                                [this, survey] { _results(survey); });
    if (can(u"surveys.edit"_s)) {
        // Only "active" gets the pause icon and the closing label; drafts and closed surveys get
        // play, in line with what _toggle() does.
        const bool active = status == u"active";
        WebButton *toggle =
            crmRowButton(active ? CrmRecordGlyph::pause : CrmRecordGlyph::play, kSurveyOrange,
                         active ? surveysText(u"dong"_s, u"Đóng"_s) : surveysText(u"mo"_s, u"Mở"_s),
                         u"toggleSurveyButton"_s, [this, survey] {
                             _actions->run([this, survey] { return _toggle(survey); });
                         });
        _actions->hold(toggle);
        buttons << toggle;
        buttons << crmRowButton(Glyph::pen, kSurveyGrey, t(u"admin.app.common.sua"_s, u"Sửa"_s),
                                u"editSurveyButton"_s, [this, survey] { run(_edit(survey)); });
    }
    if (can(u"surveys.delete"_s))
        buttons << crmRowButton(Glyph::trash, kSurveyRed, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                                u"deleteSurveyButton"_s, [this, survey] { run(_delete(survey)); });
    auto *title = new ElidedLabel(asStr(member(survey, "title")), {.weight = QFont::Bold});
    title->setObjectName(u"surveyTitleCell"_s);
    return {WebCell::widget(title),
            WebCell::badge(surveyStatusLabel(status), surveyStatusColor(status)),
            WebCell(QString::number(asInt(member(survey, "questions_count")).value_or(0))),
            WebCell(QString::number(asInt(member(survey, "responses_count")).value_or(0))),
            WebCell(surveyPeriodText(survey)),
            WebCell::widget(crmRecordRowActions(buttons))};
}

QCoro::Task<> SurveysPage::_add()
{
    // The form's status choices come from the lookups, so nothing opens until they have arrived.
    if (!_lookups)
        co_return;
    QCoro::Task<RecordFormEnd> form = showSurveyForm(this, repo(), *_lookups);
    const QString notice = surveysText(u"da_tao"_s, u"Đã tạo khảo sát."_s);
    co_await reloadAfterForm(std::move(form), notice);
}

QCoro::Task<> SurveysPage::_edit(json::object row)
{
    if (!_lookups || !can(u"surveys.edit"_s))
        co_return;
    auto alive = _life.watch();
    const qint64 id = asInt(member(row, "id")).value_or(0);
    // Opens the form on a record fetched now, not on the row, which may be older than the
    // server's.
    QCoro::Task<json::object> request = repo().survey(id);
    const std::optional<json::object> answer = co_await fetchForEdit(std::move(request));
    // The order matters: the watch is checked before _lookups, a member that is gone once the page
    // is. An empty answer leaves without opening the form.
    if (!answer || alive.expired() || !_lookups)
        co_return;
    std::optional<json::object> survey = asMap(member(*answer, "survey"));
    QCoro::Task<RecordFormEnd> form = showSurveyForm(this, repo(), *_lookups, std::move(survey));
    const QString noNotice;
    co_await reloadAfterForm(std::move(form), noNotice);
}

QCoro::Task<> SurveysPage::_delete(json::object row)
{
    const QString title = surveysText(u"xoa_khao_sat"_s, u"Xóa khảo sát"_s);
    // The title is filled in through a parameter so that a translation can place it where its
    // grammar wants.
    const QString message =
        surveysText(u"xoa_khao_sat_hoi"_s, u"Xóa khảo sát \"{title}\" và toàn bộ dữ liệu?"_s,
                    {{u"title"_s, toJson(asStr(member(row, "title")))}});
    const QString done = surveysText(u"da_xoa"_s, u"Đã xóa khảo sát."_s);
    CrmRepository *r = &repo();
    // Captures the repository by pointer rather than the page, so the function does not depend on
    // the page's life.
    std::function<QCoro::Task<json::value>(qint64)> remove = [r](qint64 id) {
        return r->deleteSurvey(id);
    };
    co_await deleteRow(title, message, rowId(row), std::move(remove), done);
}

QCoro::Task<> SurveysPage::_toggle(json::object row)
{
    auto alive = _life.watch();
    // Anything but "active" turns active, so a draft and a closed survey both open; "active" turns
    // closed. The status is the one the row was drawn with.
    const QString next = asStr(member(row, "status")) == u"active" ? u"closed"_s : u"active"_s;
    const qint64 id = asInt(member(row, "id")).value_or(0);
    co_await repo().setSurveyStatus(id, next);
    // The page may have closed during the request, and both the notice and the reload use it. If
    // the request throws, neither is reached.
    if (alive.expired())
        co_return;
    showSnack(this, surveysText(u"da_cap_nhat"_s, u"Đã cập nhật trạng thái khảo sát."_s));
    co_await load();
}

void SurveysPage::_results(const json::object &row)
{
    // Only the id goes on; the results page fetches the rest itself.
    run(surveyResultsShown(this, repo(), asInt(member(row, "id")).value_or(0)));
}
