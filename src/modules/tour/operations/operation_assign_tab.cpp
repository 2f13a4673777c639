/*
 * Shows the resources assigned to a departure as a table, with a dialog for assigning another and
 * a remove button on the rows that have an id. The tab draws from _answer, which its methods only
 * read, so a change reaches the screen through the _reload callback. Both writes run through
 * _gate, whose error sink stores the message in _error and calls _render. After a write, _assign
 * and _unassign check that the tab still lives, clear the error and await the reload.
 */
#include "modules/tour/operations/operation_assign_tab.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString assignText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_operations."_s + key, fallback);
}

// The assign form; the form's type picks the resources offered, the first of them chosen.
class AssignFormDialog : public TourSalesForm {
public:
    // The resources are an object with one list per type, keyed "guide", "driver" and "vehicle".
    // The answer object is shared with the caller, which reads it once the dialog has closed.
    AssignFormDialog(TourRepository &repo, qint64 departureId, json::object resources,
                     std::shared_ptr<json::object> answer, QWidget *parent)
        : TourSalesForm(u"assignForm"_s, u"assignForm"_s,
                        assignText(u"gan_nguon_luc"_s, u"Gán nguồn lực"_s), parent),
          _repo(&repo), _departureId(departureId), _resources(std::move(resources)),
          _answer(std::move(answer))
    {
        setCreates();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        _typeBox = formDropdown<QString>(_type,
                                         {{u"guide"_s, AssignTab::_typeLabel(u"guide"_s)},
                                          {u"driver"_s, AssignTab::_typeLabel(u"driver"_s)},
                                          {u"vehicle"_s, AssignTab::_typeLabel(u"vehicle"_s)}},
                                         [this](std::optional<QString> v) {
                                             _type = v.value_or(u"guide"_s);
                                             // Ids of different types may coincide: with guide 7
                                             // chosen, a switch to vehicles would otherwise keep
                                             // vehicle 7 selected instead of the first one. Zero
                                             // makes _offer choose afresh.
                                             _resourceId = 0;
                                             _offer();
                                         });
        _typeBox->setObjectName(u"assign_type"_s);
        // Starts without options; the call to _offer at the end of the constructor fills it.
        _resourceBox = formDropdown<qint64>(
            std::nullopt, {}, [this](std::optional<qint64> v) { _resourceId = v.value_or(0); });
        _resourceBox->setObjectName(u"assign_resource"_s);
        _notes = new QLineEdit;
        _notes->setObjectName(u"assign_notes"_s);
        column->addWidget(formField(assignText(u"loai"_s, u"Loại"_s), _typeBox));
        column->addWidget(formField(assignText(u"nguon_luc"_s, u"Nguồn lực"_s), _resourceBox));
        column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
        layOut(content, column, 400, 320, {_typeBox, _resourceBox, _notes});
        // The button is looked up by its object name among the dialog's children, so this has to
        // follow layOut. If no such button is found, the form keeps its own wording.
        if (auto *save = findChild<QAbstractButton *>(u"assignFormSave"_s)) {
            save->setText(assignText(u"gan"_s, u"Gán"_s));
            save->setAccessibleName(save->text());
        }
        _offer();
    }

protected:
    QCoro::Task<> save() override
    {
        json::object body;
        body["resource_type"] = toJson(_type);
        body["resource_id"] = _resourceId;
        body["notes"] = toJson(_notes->text());
        // The write gets copies of what it needs and does not capture the dialog. The repository
        // itself is only pointed to and has to outlive the request.
        TourRepository *repo = _repo;
        const qint64 id = _departureId;
        std::shared_ptr<json::object> out = _answer;
        // The lambda is no coroutine itself: it hands its captures to a static one, whose by-value
        // parameters live in the coroutine's own frame. A coroutine lambda would read its captures
        // from the closure, which could be gone when the request resumes.
        const Write write = [repo, id, body, out]() -> QCoro::Task<json::object> {
            return assignAndKeep(repo, id, body, out);
        };
        co_await submit(write);
    }

private:
    static QCoro::Task<json::object> assignAndKeep(TourRepository *repo, qint64 id,
                                                   json::object body,
                                                   std::shared_ptr<json::object> out)
    {
        // The body is this call's own copy, so moving it leaves the one in the write intact for
        // another call. If the request throws, the line below is not reached and the caller's
        // object stays empty.
        json::object result = co_await repo->assignOperationResource(id, std::move(body));
        *out = result;
        co_return result;
    }

    // The resource drop-down for the form's type; a choice not among them becomes the first.
    void _offer()
    {
        const QList<json::object> list = asList(member(_resources, _type.toStdString()));
        // Tells whether the present choice is in the new list. With resources 4 and 9, a choice of
        // 9 stays, while 0 is not found and becomes 4.
        bool listed = false;
        FormDropdown<qint64>::Options options;
        for (const json::object &r : list) {
            const qint64 id = asInt(member(r, "id")).value_or(0);
            listed = listed || id == _resourceId;
            QString label = asStr(member(r, "name"));
            // A resource without a name is labelled with its plate number instead.
            if (label.isEmpty())
                label = asStr(member(r, "plate_number"));
            options.append({id, label});
        }
        if (!list.isEmpty() && !listed)
            _resourceId = asInt(member(list.first(), "id")).value_or(0);
        // An empty list shows no selection at all, rather than an id that none of the options has.
        _resourceBox->rebuild(list.isEmpty() ? std::nullopt : std::optional<qint64>(_resourceId),
                              options);
    }

    TourRepository *_repo;
    qint64 _departureId;
    json::object _resources;
    std::shared_ptr<json::object> _answer; // the server's answer to the assignment
    // Initialised before the constructor body runs, so the type drop-down opens on guides and the
    // first _offer reads their list.
    QString _type = u"guide"_s;
    // Zero stands for no choice yet.
    qint64 _resourceId = 0;
    FormDropdown<QString> *_typeBox = nullptr;
    FormDropdown<qint64> *_resourceBox = nullptr;
    QLineEdit *_notes = nullptr;
};

} // namespace

AssignTab::AssignTab(TourRepository &repo, json::object answer, Reload reload, QWidget *parent)
    : QWidget(parent), _repo(&repo), _answer(std::move(answer)), _reload(std::move(reload))
{
    // The gate reports failures here: the message is stored first, because _render reads it to
    // draw the error line.
    const ErrorSink tell = [this](const QString &message) {
        _error = message;
        _render();
    };
    // After a write that may have been done, the operation is loaded again before the buttons
    // come back.
    _gate = _reload ? new ActionRunner(
                          this, [this] { return _reload(); }, tell)
                    : new ActionRunner(this, tell);
    setObjectName(u"assignTab"_s);
    _column = tourPageColumn(this);
    // The stretch stays last, as _render inserts the content at index 0, and so keeps the content
    // at the top.
    _column->addStretch(1);
    _render();
}

AssignTab::~AssignTab()
{
    // Expires the watches held by _assign and _unassign, which then stop at their next check.
    _life.end();
}

// Serves both the table and the dialog's drop-down, so the two use the same words. A type not
// known here is shown as the server sent it.
QString AssignTab::_typeLabel(const QString &type)
{
    if (type == u"guide")
        return assignText(u"loai_hdv"_s, u"HDV"_s);
    if (type == u"driver")
        return assignText(u"loai_tai_xe"_s, u"Tài xế"_s);
    if (type == u"vehicle")
        return assignText(u"loai_xe"_s, u"Xe"_s);
    return type;
}

// Rebuilds the whole content from _answer and _error. The old holder is dropped first, so calling
// this again replaces the content instead of adding a second table.
void AssignTab::_render()
{
    dropTourWidgets({&_shown});
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    if (_error) {
        QLabel *line = tourMessageLine(u"assignError"_s);
        setTourMessage(line, *_error);
        column->addWidget(line);
    }
    // The outer "assignments" is an object that holds the list of the same name and, beside it,
    // the "resources" that _assign offers.
    const json::value &assignments = member(_answer, "assignments");
    QList<WebRow> rows;
    for (const json::object &a : asList(member(assignments, "assignments"))) {
        WebRow row;
        row << WebCell(_typeLabel(asStr(member(a, "resource_type"))));
        row << tourOneLine(asStr(member(a, "resource_name")));
        row << tourOneLine(asStr(member(a, "notes")));
        // An assignment without a usable id cannot be removed: it would address record 0.
        if (rowId(a)) {
            WebButton *remove = tourRowButton(
                Glyph::xmark, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"unassignButton"_s, [this, a] {
                    // The row is captured by value, since the loop variable is gone by the time of
                    // the click.
                    _gate->run([this, a] { return _unassign(a); },
                               {.whenMaybeDone = [this] { _tellOverReload(); }});
                });
            remove->setIconSize(QSize(18, 18));
            row << WebCell::widget(remove);
        } else {
            // An empty cell keeps such a row at four cells, matching the four columns.
            row << WebCell();
        }
        rows << row;
    }
    const QList<WebCol> cols{{assignText(u"loai"_s, u"Loại"_s), 1},
                             {assignText(u"nguon_luc"_s, u"Nguồn lực"_s), 2},
                             {t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), 2},
                             {{}, 1}};
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = assignText(u"phan_cong_trong"_s, u"Chưa phân công."_s)});
    table->setObjectName(u"assignmentsTable"_s);
    column->addWidget(
        new WebCard(table, {.title = assignText(u"phan_cong"_s, u"Phân công nguồn lực"_s)}));
    auto *add = new WebButton(assignText(u"gan_nguon_luc"_s, u"Gán nguồn lực"_s),
                              [this] { _gate->run([this] { return _assign(); }); },
                              {.icon = Glyph::plus, .color = AppColor::success});
    add->setObjectName(u"assignButton"_s);
    // Resources are assigned to the departure by its id: without one nothing can be assigned.
    add->setEnabled(rowId(asMap(member(_answer, "departure"))).has_value());
    column->addWidget(add, 0, Qt::AlignLeft);
    _shown = holder;
    _column->insertWidget(0, _shown);
    // Each render makes new buttons, so the gate has to be given them again. They are found by
    // object name, which must match the names set above.
    holdTourButtons(_gate, this, {u"assignButton"_s, u"unassignButton"_s});
}

// Opens the dialog for the departure, then warns of clashes and reloads. A cancelled dialog that
// changed nothing on the server leaves the tab as it is.
QCoro::Task<> AssignTab::_assign()
{
    auto alive = _life.watch();
    const json::value &resources = member(member(_answer, "assignments"), "resources");
    // Copied out of _answer, so the dialog owns its resources; anything but an object is offered
    // as an empty one.
    json::object offered = resources.is_object() ? resources.as_object() : json::object();
    const std::optional<qint64> departure = rowId(asMap(member(_answer, "departure")));
    if (!departure)
        co_return;
    const qint64 departureId = *departure;
    // Shared with the dialog, so the server's answer is still at hand after the dialog has closed.
    auto kept = std::make_shared<json::object>();
    const DialogEnd end = co_await openSavingDialog(
        new AssignFormDialog(*_repo, departureId, std::move(offered), kept, this));
    // An assignment that may have been made without an answer is loaded again all the same.
    if (alive.expired() || !end.changedServer())
        co_return;
    const json::object answer = *kept;
    const json::value &conflicts = planLookUp(answer, "conflicts");
    // A clash does not undo the assignment: the message only tells that the resource is also
    // booked elsewhere, and the reload follows either way.
    if (end && conflicts.is_array() && !conflicts.as_array().empty())
        showSnack(this, assignText(u"xung_dot_lich"_s,
                                   u"Đã gán — nhưng nguồn lực trùng lịch với khởi hành khác."_s));
    _error.reset();
    // The copy lives in the coroutine's frame, so the callback stays valid even if the reload
    // replaces this tab and its members.
    Reload reload = _reload;
    if (reload)
        co_await reload();
}

// Runs when the outcome of a removal is uncertain. Without a reload callback nothing redraws the
// tab, so its own error line is enough.
void AssignTab::_tellOverReload()
{
    // The reload redraws the tab and its line: what it said stays over the page.
    if (_reload && _error)
        showSnack(this, *_error, {.error = true});
}

// The row is taken by value because the coroutine outlives the click that started it.
QCoro::Task<> AssignTab::_unassign(json::object row)
{
    const std::optional<qint64> assignment = rowId(row);
    if (!assignment)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    // A failure leaves as an exception to the gate, so the lines below run only after a removal
    // that succeeded.
    co_await _repo->unassignOperationResource(*assignment);
    if (alive.expired())
        co_return;
    _error.reset();
    // Copied for the same reason as in _assign: the reload may end this tab while the callback is
    // still running.
    Reload reload = _reload;
    if (reload)
        co_await reload();
}
