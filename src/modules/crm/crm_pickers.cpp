#include "modules/crm/crm_pickers.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/latest_load.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/saving_dialog.h"
#include "core/web_button.h"
#include "modules/crm/crm_repository.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kBusinessAdd = 0xF055; // circle-plus
constexpr int kPickerDebounceMs = 300;

QString pickerText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_pickers."_s + key, fallback, params);
}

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
class RecordPicker : public SavingDialog {
public:
    RecordPicker(PickerSetup setup, QWidget *parent);
    ~RecordPicker() override
    {
        _life.end();
        _timer.stop();
    }

    const std::optional<json::object> &picked() const { return _picked; }

protected:
    // The create row waits for the company it creates.
    void savingChanged(bool saving) override
    {
        SavingDialog::savingChanged(saving);
        _render();
    }

private:
    void _search();
    QCoro::Task<> _searchTask(QString text);
    QCoro::Task<> _create();
    void _pick(json::object value);
    void _render();
    QWidget *_buildList();

    PageLifetime _life;
    PickerSetup _setup;
    QLineEdit *_field;
    QTimer _timer;
    std::optional<QList<json::object>> _results;
    std::optional<QString> _error;
    LatestLoad _loads;
    std::optional<json::object> _picked;

    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
};

QLabel *pickerLabel(const QString &text, const QString &name, const QString &style)
{
    QLabel *label = wrappedLabel(text);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

RecordPicker::RecordPicker(PickerSetup setup, QWidget *parent)
    : SavingDialog(parent), _setup(std::move(setup))
{
    setObjectName(u"recordPicker"_s);
    setWindowTitle(_setup.title);
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget;
    content->setFixedSize(460, 380);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    _field = new QLineEdit;
    _field->setObjectName(u"pickerSearch"_s);
    _field->setPlaceholderText(_setup.hint);
    _field->setAccessibleName(_setup.hint);
    _field->addAction(faIcon(Glyph::magnifyingGlass, AppColor::secondary),
                      QLineEdit::LeadingPosition);
    column->addWidget(_field);

    _timer.setSingleShot(true);
    _timer.setInterval(kPickerDebounceMs);
    connect(&_timer, &QTimer::timeout, this, [this] { _search(); });
    connect(_field, &QLineEdit::textChanged, this, [this] {
        _timer.start(); // restarts a pending one
        if (_setup.create && _results && !_error)
            _render(); // the create row follows the text at once
    });
    // The create row's write: on success the picker closes with the company it made; after one
    // that may have been done the frame closes it (a picker), so it cannot go twice.
    setSave([this] { return _create(); });

    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    outer->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::primary, .outlined = true});
    cancel->setObjectName(u"pickerCancel"_s);
    actions->addWidget(cancel);
    outer->addLayout(actions);
    setAnswerButtons(nullptr, cancel, SavingDialog::Dropping::silent);

    connect(this, &QDialog::finished, this, [this] { _timer.stop(); });
    _render();
    _field->setFocus();
    _search();
}

void RecordPicker::_search()
{
    runDetached(_searchTask(_field->text().trimmed()), {}, &_life);
}

QCoro::Task<> RecordPicker::_searchTask(QString text)
{
    // An older search, answer or failure, never replaces what a newer one brings.
    QCoro::Task<bool> loaded = _loads.run(
        _setup.search(text), _life.watch(),
        [this](QList<json::object> answer) {
            if (!isVisible())
                return;
            _results = std::move(answer);
            _error.reset();
            _render();
        },
        [this](const QString &message) {
            if (!isVisible())
                return;
            _error = message;
            _render();
        });
    co_await std::move(loaded);
}

QCoro::Task<> RecordPicker::_create()
{
    auto alive = _life.watch();
    const json::object company = co_await _setup.create(_field->text().trimmed());
    if (!alive.expired())
        _picked = pickedValue(company);
}

void RecordPicker::_pick(json::object value)
{
    _picked = std::move(value);
    accept();
}

void RecordPicker::_render()
{
    // The entry that has the keyboard keeps it in the list built again.
    QString focusedName;
    QString focusedText;
    if (QWidget *focus = QApplication::focusWidget();
        _body && focus && _body->isAncestorOf(focus)) {
        focusedName = focus->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            focusedText = button->text();
    }
    if (_body) {
        // The old list may hold the button whose click got us here.
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
    }
    if (_error) {
        _body = pickerLabel(*_error, u"pickerError"_s, u"color: #DC3545;"_s);
    } else if (!_results) {
        _body = loadingSpinnerRow(12);
        _body->setObjectName(u"pickerLoading"_s);
    } else {
        _body = _buildList();
        _bodyLayout->addWidget(_body, 1);
        if (!focusedName.isEmpty())
            _body->show(); // now, so that it can take the focus
        for (QAbstractButton *b : _body->findChildren<QAbstractButton *>(focusedName)) {
            if (b->isEnabled() && (focusedName == u"pickerCreate"_s || b->text() == focusedText)) {
                b->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return;
    }
    _bodyLayout->addWidget(_body, 1, Qt::AlignTop);
}

QWidget *RecordPicker::_buildList()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"pickerList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString typed = _field->text().trimmed();
    bool exact = false;
    for (const json::object &row : *_results) {
        const QString name = asStr(member(row, "name"));
        exact = exact || name.toLower() == typed.toLower();
        auto *entry = new QPushButton(name);
        entry->setObjectName(u"pickerRow"_s);
        entry->setFlat(true);
        entry->setAccessibleName(name);
        entry->setStyleSheet(u"QPushButton { text-align: left; padding: 6px 8px; border: none; }"
                             " QPushButton:hover, QPushButton:focus { background: #F1F3F5; }"_s);
        connect(entry, &QPushButton::clicked, this, [this, row] { _pick(pickedValue(row)); });
        column->addWidget(entry);
    }
    if (_results->isEmpty())
        column->addWidget(
            pickerLabel(_setup.emptyText, u"pickerEmpty"_s, u"color: #6C757D; margin: 12px;"_s));
    if (_setup.create && !typed.isEmpty() && !exact) {
        const QString text = pickerText(u"tao_cong_ty_moi"_s, u"Tạo công ty mới \"{name}\""_s,
                                        {{u"name"_s, toJson(typed)}});
        auto *create = new QPushButton(faIcon(kBusinessAdd, AppColor::primary), text);
        create->setObjectName(u"pickerCreate"_s);
        create->setFlat(true);
        create->setAccessibleName(text);
        create->setStyleSheet(u"QPushButton { text-align: left; padding: 8px; }"_s);
        create->setEnabled(!saving());
        connect(create, &QPushButton::clicked, this, [this] { save(); });
        column->addWidget(create);
    }
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

QCoro::Task<std::optional<json::object>> openRecordPicker(QWidget *context, PickerSetup setup)
{
    auto *picker = new RecordPicker(std::move(setup), context);
    const std::optional<int> code = co_await openAndWait(picker);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->picked();
}

QCoro::Task<QList<json::object>> searchLeadsForPicker(CrmRepository *repo, QString q)
{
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
