/*
 * Lets the user search the companies and either choose one or add the typed name as a new one. The
 * base picker gets its results from search() and has them drawn by fillList(). Both ways of
 * finishing store the company in _chosen before the dialog is accepted: _choose() directly, _add()
 * through the base's save mechanism. pickGroupAgency() reads it after closing. The event filter on
 * the search field and on the entries moves the focus between them with the arrow keys.
 */
#include "modules/pms/groups/booking_group_agency_picker.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/notices.h"
#include "core/frames/dialog_wait.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kAddBusiness = 0xF055; // circle-plus

// The contact line under a company's name: its non-empty contact texts.
QString contactLine(const json::object &company)
{
    QStringList parts;
    // Order matters for display: person, phone, email. A company without a phone shows the other
    // two with one separator between them.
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
    // A push button measures its own caption and icon, and here both are empty, so without these
    // overrides the lines laid out on it would be cut off. Until a layout is set the ordinary size
    // applies.
    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
    }
};

// The button has no caption, so the accessible name is what a screen reader can announce. Focus
// gets the same background as hover, which makes the entry reached by arrow keys visible.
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

// The name "agencyAdd" appears again in fillList and _suggestions. The add button must keep it in
// both, or the arrow keys no longer reach it.
AgencyPicker::AgencyPicker(PmsRepository &repo, QWidget *parent)
    : SearchPicker(
          {.names = {.dialog = u"agencyPicker"_s,
                     .field = u"agencySearch"_s,
                     .list = u"agencyList"_s,
                     .error = u"agencyError"_s,
                     .loading = u"agencyLoading"_s,
                     .cancel = u"agencyCancel"_s,
                     .create = u"agencyAdd"_s},
           .title = groupText(u"chon_cong_ty"_s, u"Chọn công ty / đại lý"_s),
           .hint = groupText(u"tim_trong_crm"_s, u"Tìm trong danh sách công ty (CRM)..."_s),
           .size = {480, 400},
           .cancelColor = AppColor::secondary},
          parent),
      _repo(&repo)
{
    field()->installEventFilter(this);
    cancelButton()->setAccessibleName(cancelButton()->label());
    // In a dialog, push buttons are auto-default, and Enter could then press Cancel.
    cancelButton()->setAutoDefault(false);
    // Adding the typed name is the picker's write: a refusal keeps the name; after one that may
    // have been done the dialog frame closes the picker, so the name is never added twice.
    setSave([this] { return _add(); },
            [this](const QString &message) {
                // A refusal without a message shows no notice, but the list is still drawn again.
                if (!message.isEmpty())
                    showSnack(this, message, {.error = true});
                render();
            });
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's search() and fillList(). By now the key filter and the save function are in place
    // too.
    start();
}

// A pending _add() sees its watch expire and leaves _chosen alone.
AgencyPicker::~AgencyPicker()
{
    _life.end();
}

QCoro::Task<QList<json::object>> AgencyPicker::search(QString text)
{
    return _repo->groupCompanies(std::move(text));
}

// The name is taken before the wait, so the request carries what was in the field at that moment.
// If the request throws, _chosen keeps its earlier value.
QCoro::Task<> AgencyPicker::_add()
{
    auto alive = _life.watch();
    const QString name = field()->text().trimmed();
    json::object company = co_await _repo->addGroupCompany(name);
    if (alive.expired())
        co_return;
    _chosen = std::move(company); // the frame accepts
}

// The base goes first; render() then rebuilds the list, and fillList() enables or disables the add
// button according to saving().
void AgencyPicker::savingChanged(bool saving)
{
    SearchPicker::savingChanged(saving);
    render();
}

// _chosen has to be set before accept(), since the caller reads it once the dialog has closed.
void AgencyPicker::_choose(json::object company)
{
    _chosen = std::move(company);
    accept();
}

// Draws one button per company, then a note if there are none, then the button that adds the typed
// name. The note and the add button can appear together.
void AgencyPicker::fillList(QVBoxLayout *column, const QList<json::object> &companies)
{
    const QString typed = field()->text().trimmed();
    bool exact = false;
    for (const json::object &company : companies) {
        const QString name = asStr(member(company, "name"));
        // Compares whole names without regard to case: typing "abc travel" when "ABC Travel" is
        // listed counts as a match, so no add button is offered. A partial match such as "abc"
        // does not.
        exact = exact || name.compare(typed, Qt::CaseInsensitive) == 0;
        QPushButton *entry = entryButton(name);
        entry->setObjectName(u"agencyEntry"_s);
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(8, 6, 8, 6);
        lines->setSpacing(2);
        // The labels lie on top of the button; mouseThrough lets clicks on them reach it.
        lines->addWidget(plainTextLabel(
            name, {}, {.wrap = true, .style = u"font-weight: bold;"_s, .mouseThrough = true}));
        const QString contacts = contactLine(company);
        if (!contacts.isEmpty())
            lines->addWidget(plainTextLabel(
                contacts, {},
                {.wrap = true,
                 .style = u"color: %1; font-size: 12px;"_s.arg(AppColor::secondary.name()),
                 .mouseThrough = true}));
        // The company is captured by value, because the list is merely borrowed for this call
        // while the button lives on.
        connect(entry, &QPushButton::clicked, this, [this, company] { _choose(company); });
        entry->installEventFilter(this);
        column->addWidget(entry);
    }
    if (companies.isEmpty()) {
        QLabel *note = plainTextLabel(
            groupText(u"khong_co_cong_ty_khop"_s,
                      u"Chưa có công ty nào khớp — bấm \"Thêm vào CRM\" để tạo mới."_s),
            {},
            {.wrap = true,
             .style = u"color: %1; padding: 8px;"_s.arg(AppColor::secondary.name()),
             .mouseThrough = true});
        note->setObjectName(u"agencyEmpty"_s);
        column->addWidget(note);
    }
    // Adding needs a name, no listed company of that name, and no earlier save that may already
    // have gone through; the last condition prevents a duplicate.
    if (!typed.isEmpty() && !exact && !maybeSaved()) {
        const QString text = groupText(u"them_vao_crm"_s, u"Thêm \"{name}\" vào CRM"_s,
                                       {{u"name"_s, toJson(typed)}});
        // The typed name may contain "&", which a button caption reads as a shortcut marker; the
        // accessible name gets the text unchanged.
        auto *add = new QPushButton(faIcon(kAddBusiness, AppColor::primary), literalCaption(text));
        add->setObjectName(u"agencyAdd"_s);
        add->setFlat(true);
        add->setAccessibleName(text);
        add->setStyleSheet(u"QPushButton { text-align: left; padding: 8px; }"_s);
        // Disabled during a save, which also takes it out of _suggestions() and so out of reach of
        // the arrow keys.
        add->setEnabled(!saving());
        connect(add, &QPushButton::clicked, this, [this] { save(); });
        add->installEventFilter(this);
        column->addWidget(add);
    }
}

// Returning true consumes the key, so neither the watched widget nor the dialog acts on it again.
// Events other than key presses go to the base untouched.
bool AgencyPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return SavingDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == field()) {
        // Down moves from the field to the first entry. It is consumed even when the list is
        // empty.
        if (key == Qt::Key_Down) {
            const QList<QPushButton *> entries = _suggestions();
            if (!entries.isEmpty())
                entries.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
        return enter; // nothing highlighted yet: Enter neither chooses nor cancels
    }
    const QList<QPushButton *> entries = _suggestions();
    // A watched object that is not a push button casts to null, which is not in the list, so it
    // ends up with the base as well.
    const qsizetype at = entries.indexOf(qobject_cast<QPushButton *>(watched));
    if (at < 0)
        return SavingDialog::eventFilter(watched, event);
    if (enter) {
        // The click may close the picker or rebuild the list, so the entries must not be used
        // after it.
        entries.at(at)->click();
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        // With three entries, Down on the last gives 3 and the focus stays; Up on the first gives
        // -1 and returns to the search field.
        const qsizetype next = at + (key == Qt::Key_Down ? 1 : -1);
        if (next < 0)
            field()->setFocus(Qt::BacktabFocusReason);
        else if (next < entries.size())
            entries.at(next)->setFocus(Qt::TabFocusReason);
        return true;
    }
    return SavingDialog::eventFilter(watched, event);
}

// Collected afresh on each key press, as render() replaces the buttons. The name check leaves out
// other buttons in the body, and the order returned is the order in which the arrow keys step.
QList<QPushButton *> AgencyPicker::_suggestions() const
{
    QList<QPushButton *> entries;
    if (!body())
        return entries;
    for (QPushButton *b : body()->findChildren<QPushButton *>()) {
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
    // An empty code also differs from Accepted, so a picker that ended without a result yields
    // nothing, just like a cancelled one.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return picker->chosen();
}
