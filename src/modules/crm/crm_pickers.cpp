/*
 * Lets the user search for a company, contact or lead and hands the choice back as a small object
 * with an id and a name. The public functions fill a setup with texts and a search, and one shared
 * coroutine opens the dialog and waits until it closes. A clicked row is stored and accepted at
 * once, while the create row goes through the base dialog's save and stores the company the server
 * returned. The searches keep a plain pointer to the repository, so it must outlive the open
 * dialog.
 */
#include "modules/crm/crm_pickers.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_parts.h"
#include "core/frames/search_picker.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_repository.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kBusinessAdd = 0xF055; // circle-plus
constexpr int kPickerDebounceMs = 300;

QString pickerText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_pickers."_s + key, fallback, params);
}

// Cuts a row down to what callers read: {"id": 7, "name": "An", "phone": "1"} becomes {"id": 7,
// "name": "An"}. An id that does not read as an integer becomes null while the name is kept, so
// callers have to check the id.
json::object pickedValue(const json::object &row)
{
    json::object picked;
    const std::optional<qint64> id = asInt(member(row, "id"));
    picked["id"] = id ? json::value(*id) : json::value(nullptr);
    picked["name"] = toJson(asStr(member(row, "name")));
    return picked;
}

// What the dialog shows and does beyond the search.
struct PickerSetup {
    QString title;
    QString hint;
    RecordSearch search;
    QString emptyText;
    // Set: the create row is offered and runs this with the trimmed text.
    std::function<QCoro::Task<json::object>(QString)> create;
};

// The search dialog: one search on opening, then one 300 ms after the last keystroke.
class RecordPicker : public SearchPicker {
public:
    // The base is initialised before the members, so the title and hint are read from `setup`
    // while it is still whole; the move into `_setup` comes after.
    RecordPicker(PickerSetup setup, QWidget *parent)
        : SearchPicker({.names = {.dialog = u"recordPicker"_s,
                                  .field = u"pickerSearch"_s,
                                  .list = u"pickerList"_s,
                                  .error = u"pickerError"_s,
                                  .loading = u"pickerLoading"_s,
                                  .cancel = u"pickerCancel"_s,
                                  .create = u"pickerCreate"_s},
                        .title = setup.title,
                        .hint = setup.hint,
                        .size = {460, 380},
                        .iconColor = AppColor::secondary,
                        .cancelColor = AppColor::primary,
                        .debounceMs = kPickerDebounceMs,
                        .dropWhenHidden = true,
                        .keepFocus = true},
                       parent),
          _setup(std::move(setup))
    {
        // The create row's write: on success the picker closes with the company it made; after
        // one that may have been done the frame closes it (a picker), so it cannot go twice.
        setSave([this] { return _create(); });
        // Comes last because the `search` override reads `_setup`, which does not exist while the
        // base is being built.
        start();
    }
    // Ends the lifetime before the members go, so a create that resumes later finds its watch
    // expired and leaves `_picked` alone.
    ~RecordPicker() override { _life.end(); }

    const std::optional<json::object> &picked() const { return _picked; }

protected:
    QCoro::Task<QList<json::object>> search(QString text) override
    {
        return _setup.search(std::move(text));
    }
    void typed() override
    {
        // Without a create action the list does not depend on the text until the next search
        // answers, so nothing is drawn again. Before the first results, or with an error on
        // screen, the list also stays as it is.
        if (_setup.create && results() && !error())
            render(); // the create row follows the text at once
    }
    void fillList(QVBoxLayout *column, const QList<json::object> &rows) override;
    // The create row waits for the company it creates.
    void savingChanged(bool saving) override
    {
        // The base takes in the change first; the redraw then builds the create row anew, enabled
        // or not according to `saving()`.
        SearchPicker::savingChanged(saving);
        render();
    }

private:
    QCoro::Task<> _create();
    void _pick(json::object value);

    PickerSetup _setup;
    std::optional<json::object> _picked;
};

QCoro::Task<> RecordPicker::_create()
{
    // Taken before the wait, because the dialog may be destroyed while the request runs and
    // `_picked` would then be gone.
    auto alive = _life.watch();
    const json::object company = co_await _setup.create(field()->text().trimmed());
    if (!alive.expired())
        _picked = pickedValue(company); // the frame accepts
}

void RecordPicker::_pick(json::object value)
{
    // The choice has to be stored before `accept()`, since the opener reads `picked()` after the
    // dialog closes.
    _picked = std::move(value);
    accept();
}

// Draws a button per row, or the no-match text when there are none, and the create row last. With
// "acme" typed, a row "ACME" counts as the same name and hides the create row, while a row "Acme
// Ltd" does not.
void RecordPicker::fillList(QVBoxLayout *column, const QList<json::object> &rows)
{
    const QString typed = field()->text().trimmed();
    bool exact = false;
    for (const json::object &row : rows) {
        const QString name = asStr(member(row, "name"));
        exact = exact || name.toLower() == typed.toLower();
        auto *entry = new QPushButton(name);
        entry->setObjectName(u"pickerRow"_s);
        entry->setFlat(true);
        entry->setAccessibleName(name);
        entry->setStyleSheet(u"QPushButton { text-align: left; padding: 6px 8px; border: none; }"
                             " QPushButton:hover, QPushButton:focus { background: #F1F3F5; }"_s);
        // The row is captured by copy, because `rows` is a reference that need not live until the
        // click.
        connect(entry, &QPushButton::clicked, this, [this, row] { _pick(pickedValue(row)); });
        column->addWidget(entry);
    }
    if (rows.isEmpty())
        column->addWidget(plainTextLabel(
            _setup.emptyText, {},
            {.name = u"pickerEmpty"_s,
             .wrap = true,
             .style = u"color: %1; margin: 12px;"_s.arg(AppColor::secondary.name())}));
    // An empty text is left out so that no nameless company is offered, and a name already listed
    // is left out so that it is picked rather than made twice.
    if (_setup.create && !typed.isEmpty() && !exact) {
        const QString text = pickerText(u"tao_cong_ty_moi"_s, u"Tạo công ty mới \"{name}\""_s,
                                        {{u"name"_s, toJson(typed)}});
        auto *create = new QPushButton(faIcon(kBusinessAdd, AppColor::primary), text);
        create->setObjectName(u"pickerCreate"_s);
        create->setFlat(true);
        create->setAccessibleName(text);
        create->setStyleSheet(u"QPushButton { text-align: left; padding: 8px; }"_s);
        // A redraw during the save makes a new button, which must start disabled or it could be
        // pressed while the first request still runs.
        create->setEnabled(!saving());
        // The click goes through the frame's `save()` and not straight to `_create()`, so the
        // dialog's saving state covers the request.
        connect(create, &QPushButton::clicked, this, [this] { save(); });
        column->addWidget(create);
    }
}

QCoro::Task<std::optional<json::object>> openRecordPicker(QWidget *context, PickerSetup setup)
{
    auto *picker = new RecordPicker(std::move(setup), context);
    const std::optional<int> code = co_await openAndWait(picker);
    // An empty `code` also differs from Accepted, so it counts as closing without a choice.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->picked();
}

QCoro::Task<QList<json::object>> searchLeadsForPicker(CrmRepository *repo, QString q)
{
    // Reads the lead list with its default filter. The picker offers the items of this one answer;
    // the total is not looked at and no further page is asked for.
    const CrmPage page = co_await repo->leads(q);
    QList<json::object> rows;
    rows.reserve(page.items.size());
    for (const json::object &lead : page.items) {
        json::object row;
        row["id"] = member(lead, "id");
        row["name"] = toJson(asStr(member(lead, "name")));
        rows.append(std::move(row));
    }
    co_return rows;
}

} // namespace

QCoro::Task<std::optional<json::object>> showRecordPicker(QWidget *context, QString hint,
                                                          RecordSearch search, QString title)
{
    // `create` is left unset, which is what keeps the create row out of this dialog.
    co_return co_await openRecordPicker(
        context, {.title = std::move(title),
                  .hint = std::move(hint),
                  .search = std::move(search),
                  .emptyText = pickerText(u"khong_co_ket_qua"_s, u"Không có kết quả nào khớp."_s)});
}

QCoro::Task<std::optional<json::object>> showCompanyPicker(QWidget *context, CrmRepository &repo,
                                                           bool canCreate)
{
    CrmRepository *r = &repo;
    PickerSetup setup{
        .title = pickerText(u"chon_cong_ty"_s, u"Chọn công ty"_s),
        .hint = pickerText(u"go_ten_cong_ty"_s, u"Gõ tên công ty..."_s),
        .search = [r](QString q) { return r->pickCompanies(std::move(q)); },
        .emptyText = pickerText(u"khong_co_cong_ty"_s, u"Không có công ty nào khớp."_s),
    };
    // Setting `create` is what turns the create row on. The new company is sent with its name and
    // no other field.
    if (canCreate)
        setup.create = [r](QString name) {
            return r->createCompany(json::object{{"name", toJson(name)}});
        };
    co_return co_await openRecordPicker(context, std::move(setup));
}

QCoro::Task<std::optional<json::object>> pickRelated(QWidget *context, CrmRepository &repo,
                                                     QString relType)
{
    CrmRepository *r = &repo;
    if (relType == u"company")
        co_return co_await showCompanyPicker(context, repo);
    if (relType == u"contact")
        co_return co_await showRecordPicker(
            context, pickerText(u"go_ten_lien_he"_s, u"Gõ tên, email hoặc điện thoại..."_s),
            [r](QString q) { return r->pickContacts(std::move(q)); },
            pickerText(u"chon_lien_he"_s, u"Chọn liên hệ"_s));
    co_return co_await showRecordPicker(
        context, pickerText(u"go_ten_lead"_s, u"Gõ tên, email hoặc công ty của lead..."_s),
        [r](QString q) { return searchLeadsForPicker(r, std::move(q)); },
        pickerText(u"chon_lead"_s, u"Chọn lead"_s));
}

// The type is compared exactly, and one that is not listed comes back unchanged: "invoice" is
// shown as "invoice" rather than as an empty label.
QString relTypeLabel(const QString &type)
{
    if (type == u"company")
        return pickerText(u"rel_company"_s, u"Công ty"_s);
    if (type == u"contact")
        return pickerText(u"rel_contact"_s, u"Liên hệ"_s);
    if (type == u"lead")
        return pickerText(u"rel_lead"_s, u"Lead"_s);
    if (type == u"deal")
        return pickerText(u"rel_deal"_s, u"Thương vụ"_s);
    return type;
}
