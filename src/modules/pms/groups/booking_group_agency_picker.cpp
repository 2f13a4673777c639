#include "modules/pms/groups/booking_group_agency_picker.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/dialog_wait.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/literal_caption.h"
#include "core/notices.h"
#include "core/web_button.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kAddBusiness = 0xF055; // circle-plus

QLabel *plainLabel(const QString &text, const QString &style = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// The contact line under a company's name: its non-empty contact texts.
QString contactLine(const json::object &company)
{
    QStringList parts;
    for (const char *key : {"contact_person", "contact_phone", "contact_email"}) {
        const QString v = asStr(member(company, key));
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(u" · "_s);
}

// A button sized by the lines laid out on it, not by a text of its own.
class EntryButton : public QPushButton {
public:
    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
};

QPushButton *entryButton(const QString &accessibleName)
{
    auto *b = new EntryButton;
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAccessibleName(accessibleName);
    b->setStyleSheet(u"QPushButton { text-align: left; border: none; padding: 0; }"
                     " QPushButton:hover, QPushButton:focus { background: #F1F3F5; }"_s);
    return b;
}

} // namespace

AgencyPicker::AgencyPicker(PmsRepository &repo, QWidget *parent)
    : SavingDialog(parent), _repo(&repo)
{
    setObjectName(u"agencyPicker"_s);
    setWindowTitle(groupText(u"chon_cong_ty"_s, u"Chọn công ty / đại lý"_s));
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget;
    content->setFixedSize(480, 400);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    _field = new QLineEdit;
    _field->setObjectName(u"agencySearch"_s);
    _field->setPlaceholderText(
        groupText(u"tim_trong_crm"_s, u"Tìm trong danh sách công ty (CRM)..."_s));
    _field->setAccessibleName(_field->placeholderText());
    _field->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::LeadingPosition);
    _field->installEventFilter(this);
    connect(_field, &QLineEdit::textChanged, this, [this] {
        _render(); // the add entry follows the text at once
        _search();
    });
    column->addWidget(_field);

    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    outer->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"agencyCancel"_s);
    cancel->setAccessibleName(cancel->label());
    cancel->setAutoDefault(false);
    actions->addWidget(cancel);
    outer->addLayout(actions);
    setAnswerButtons(nullptr, cancel, Dropping::silent);
    // Adding the typed name is the picker's write: a refusal keeps the name; after one that may
    // have been done the dialog frame closes the picker, so the name is never added twice.
    setSave([this] { return _add(); }, [this](const QString &message) {
        if (!message.isEmpty())
            showSnack(this, message, {.error = true});
        _render();
    });

    _render();
    _field->setFocus();
    _search();
}

AgencyPicker::~AgencyPicker()
{
    _life.end();
}

void AgencyPicker::_search()
{
    runDetached(_searchTask(_field->text().trimmed()), {}, &_life);
}

QCoro::Task<> AgencyPicker::_searchTask(QString text)
{
    // An older search, answer or failure, never replaces what a newer one brings.
    QCoro::Task<bool> loaded = _loads.run(
        _repo->groupCompanies(text), _life.watch(),
        [this](QList<json::object> answer) {
            _results = std::move(answer);
            _error.reset();
            _render();
        },
        [this](const QString &message) {
            _error = message;
            _render();
        });
    co_await std::move(loaded);
}

QCoro::Task<> AgencyPicker::_add()
{
    auto alive = _life.watch();
    const QString name = _field->text().trimmed();
    json::object company = co_await _repo->addGroupCompany(name);
    if (alive.expired())
        co_return;
    _chosen = std::move(company); // the frame accepts
}

void AgencyPicker::savingChanged(bool saving)
{
    SavingDialog::savingChanged(saving);
    _render();
}

void AgencyPicker::_choose(json::object company)
{
    _chosen = std::move(company);
    accept();
}

void AgencyPicker::_render()
{
    if (_body) {
        // The old list may hold the button whose click got us here.
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
    }
    if (_error) {
        QLabel *label = plainLabel(*_error, u"color: #DC3545;"_s);
        label->setObjectName(u"agencyError"_s);
        _body = label;
    } else if (!_results) {
        auto *spinner = new QProgressBar;
        spinner->setObjectName(u"agencyLoading"_s);
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumHeight(6);
        spinner->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
        _body = spinner;
    } else {
        _body = _buildList();
        _bodyLayout->addWidget(_body, 1);
        return;
    }
    _bodyLayout->addWidget(_body, 1, Qt::AlignTop);
}

QWidget *AgencyPicker::_buildList()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"agencyList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString typed = _field->text().trimmed();
    bool exact = false;
    for (const json::object &company : *_results) {
        const QString name = asStr(member(company, "name"));
        exact = exact || name.compare(typed, Qt::CaseInsensitive) == 0;
        QPushButton *entry = entryButton(name);
        entry->setObjectName(u"agencyEntry"_s);
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(8, 6, 8, 6);
        lines->setSpacing(2);
        lines->addWidget(plainLabel(name, u"font-weight: bold;"_s));
        const QString contacts = contactLine(company);
        if (!contacts.isEmpty())
            lines->addWidget(plainLabel(contacts, u"color: #6C757D; font-size: 12px;"_s));
        connect(entry, &QPushButton::clicked, this, [this, company] { _choose(company); });
        entry->installEventFilter(this);
        column->addWidget(entry);
    }
    if (_results->isEmpty()) {
        QLabel *note =
            plainLabel(groupText(u"khong_co_cong_ty_khop"_s,
                                 u"Chưa có công ty nào khớp — bấm \"Thêm vào CRM\" để tạo mới."_s),
                       u"color: #6C757D; padding: 8px;"_s);
        note->setObjectName(u"agencyEmpty"_s);
        column->addWidget(note);
    }
    if (!typed.isEmpty() && !exact) {
        const QString text = groupText(u"them_vao_crm"_s, u"Thêm \"{name}\" vào CRM"_s,
                                       {{u"name"_s, toJson(typed)}});
        auto *add = new QPushButton(faIcon(kAddBusiness, AppColor::primary), literalCaption(text));
        add->setObjectName(u"agencyAdd"_s);
        add->setFlat(true);
        add->setAccessibleName(text);
        add->setStyleSheet(u"QPushButton { text-align: left; padding: 8px; }"_s);
        add->setEnabled(!saving());
        connect(add, &QPushButton::clicked, this, [this] { save(); });
        add->installEventFilter(this);
        column->addWidget(add);
    }
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

bool AgencyPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return SavingDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == _field) {
        if (key == Qt::Key_Down) {
            const QList<QPushButton *> entries = _suggestions();
            if (!entries.isEmpty())
                entries.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
        return enter; // nothing highlighted yet: Enter neither chooses nor cancels
    }
    const QList<QPushButton *> entries = _suggestions();
    const qsizetype at = entries.indexOf(qobject_cast<QPushButton *>(watched));
    if (at < 0)
        return SavingDialog::eventFilter(watched, event);
    if (enter) {
        entries.at(at)->click();
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        const qsizetype next = at + (key == Qt::Key_Down ? 1 : -1);
        if (next < 0)
            _field->setFocus(Qt::BacktabFocusReason);
        else if (next < entries.size())
            entries.at(next)->setFocus(Qt::TabFocusReason);
        return true;
    }
    return SavingDialog::eventFilter(watched, event);
}

QList<QPushButton *> AgencyPicker::_suggestions() const
{
    QList<QPushButton *> entries;
    if (!_body)
        return entries;
    for (QPushButton *b : _body->findChildren<QPushButton *>()) {
        if (b->isEnabled() &&
            (b->objectName() == u"agencyEntry"_s || b->objectName() == u"agencyAdd"_s))
            entries.append(b);
    }
    return entries;
}

QCoro::Task<std::optional<json::object>> pickGroupAgency(QWidget *parent, PmsRepository &repo)
{
    auto *picker = new AgencyPicker(repo, parent);
    const std::optional<int> code = co_await openAndWait(picker);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->chosen();
}
