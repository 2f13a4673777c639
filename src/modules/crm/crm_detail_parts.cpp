/*
 * Builds the widgets, table cells and delete steps that CRM pages share. An empty callback means
 * that its button is not drawn, which is how callers leave out actions the user may not take. The
 * header, line and chip builders return widgets without a parent, which the caller must place in a
 * layout. Text from records goes into labels as plain text. Deletion comes in two forms:
 * crmConfirmedDelete asks and reports for a page, while crmDeleteListRow hands the whole sequence
 * to a list frame. Two converters translate between the CRM's page of rows and the list frame's.
 */
#include "modules/crm/crm_detail_parts.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/crm_repository.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The lookup prefix is that of the companies' texts, also for the activities table and the "no
// data" text below.
QString detailPartsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_companies."_s + key, fallback);
}

// Runs the tap of a read-only field on a click, Enter or Space.
class CrmTapFilter : public QObject {
public:
    // The field passed as `parent` owns the filter, so the two are destroyed together.
    CrmTapFilter(QObject *parent, std::function<void()> onTap)
        : QObject(parent), _onTap(std::move(onTap))
    {
    }

protected:
    // Returning true keeps the event from the field; false lets it go on as usual. A disabled
    // field never runs its tap.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field || !field->isEnabled())
            return false;
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            _onTap();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            const int key = press->key();
            // Alt+Down counts too, the usual key for opening a combo box. Space is caught here, so
            // it opens the picker without being typed into its search.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                (key == Qt::Key_Down && press->modifiers() == Qt::AltModifier)) {
                _onTap();
                return true;
            }
            // Typing opens the picker and goes on in its search.
            const QString typed = press->text();
            // isPrint leaves out keys such as Tab and Backspace, whose text is a control
            // character. Ctrl, Alt and Meta combinations pass through as shortcuts, while Shift is
            // allowed for capitals.
            if (!typed.isEmpty() && typed.at(0).isPrint() &&
                !(press->modifiers() &
                  (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                // The tap returns no dialog, so the new one is found by comparison: with A open
                // before and A and B after, only B receives the text. This works only if `_onTap`
                // shows the dialog before it returns; one shown later opens without the typed
                // character.
                const QList<QDialog *> before = openDialogs(field);
                _onTap();
                for (QDialog *dialog : openDialogs(field))
                    if (!before.contains(dialog))
                        typeInto(dialog, typed);
                return true;
            }
        }
        return false;
    }

private:
    // Looks through all descendants of the field's window. Dialogs embedded in a page are left out
    // by isWindow, and closed ones not yet deleted by isVisible.
    static QList<QDialog *> openDialogs(QWidget *field)
    {
        QList<QDialog *> open;
        for (QDialog *d : field->window()->findChildren<QDialog *>())
            if (d->isWindow() && d->isVisible())
                open << d;
        return open;
    }
    static void typeInto(QDialog *dialog, const QString &typed)
    {
        // The line edit with the dialog's focus is preferred; failing that, the first visible,
        // editable one found is used.
        QLineEdit *search = qobject_cast<QLineEdit *>(dialog->focusWidget());
        if (!search)
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
                if (!search && edit->isVisibleTo(dialog) && !edit->isReadOnly())
                    search = edit;
        // Checked again because the focused line edit, unlike one found by the loop, may be
        // read-only.
        if (search && !search->isReadOnly())
            search->insert(typed);
    }

private:
    std::function<void()> _onTap;
};

} // namespace

QWidget *crmDetailHeader(const QString &name, const QString &nameObject, QList<QWidget *> badges,
                         std::function<void()> onEdit, std::function<void()> onDelete)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *title = new QLabel(name);
    title->setObjectName(nameObject);
    // Without this, QLabel guesses the format, and a name containing tags could be drawn as rich
    // text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(kitFont(22, QFont::Bold));
    // The title takes the free width and wraps, while badges and buttons follow to its right.
    row->addWidget(title, 1);
    for (QWidget *badge : badges)
        row->addWidget(badge);
    if (onEdit) {
        auto *edit = new WebButton(t(u"admin.app.common.sua"_s, u"Sửa"_s), std::move(onEdit),
                                   {.icon = Glyph::pen});
        edit->setObjectName(u"editButton"_s);
        row->addWidget(edit);
    }
    if (onDelete) {
        auto *remove =
            new WebButton(t(u"admin.app.common.xoa"_s, u"Xóa"_s), std::move(onDelete),
                          {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true});
        remove->setObjectName(u"deleteButton"_s);
        row->addWidget(remove);
    }
    return header;
}

QWidget *crmKvLine(const QString &label, const QString &value)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    // The fixed width lines up the values of successive lines; the top alignment keeps the caption
    // beside the first line of a value that wraps.
    auto *caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setFixedWidth(130);
    caption->setFont(kitFont(14, QFont::Bold));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An empty value shows "-", so the line does not look unfinished.
    auto *text = new QLabel(value.isEmpty() ? u"-"_s : value);
    text->setObjectName(u"kvValue"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAccessibleName(label);
    row->addWidget(caption);
    row->addWidget(text, 1);
    return line;
}

QWidget *crmCountChips(const json::object &counts, const CrmCountLabels &labels)
{
    auto *holder = new QWidget;
    holder->setObjectName(u"countChips"_s);
    auto *wrap = new FlowLayout(8, 8, holder);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const auto &[key, label] : labels) {
        // A missing or unusable count shows as 0 instead of dropping the chip. With the labels of
        // crmDocumentCountLabels, {"invoices": 3} gives 3 on the first chip and 0 on the other
        // six.
        const qint64 n = asInt(member(counts, key)).value_or(0);
        auto *chip = new QLabel(label + u": "_s + QString::number(n));
        chip->setObjectName(u"countChip"_s);
        chip->setTextFormat(Qt::PlainText);
        chip->setStyleSheet(
            u"QLabel { background: #f1f3f5; border: 1px solid %1;"
            " border-radius: 12px; padding: 4px 10px; }"_s.arg(AppColor::border.name()));
        wrap->addWidget(chip);
    }
    return holder;
}

// The first part of each pair is the key that crmCountChips looks up in the counts, so it must
// match the answer's spelling. The order here is the order of the chips.
CrmCountLabels crmDocumentCountLabels()
{
    return {
        {"invoices", detailPartsText(u"hoa_don"_s, u"Hóa đơn"_s)},
        {"estimates", detailPartsText(u"bao_gia"_s, u"Báo giá"_s)},
        {"proposals", detailPartsText(u"de_xuat"_s, u"Đề xuất"_s)},
        {"contracts", detailPartsText(u"hop_dong"_s, u"Hợp đồng"_s)},
        {"projects", detailPartsText(u"du_an"_s, u"Dự án"_s)},
        {"expenses", detailPartsText(u"chi_phi"_s, u"Chi phí"_s)},
        {"credit_notes", detailPartsText(u"ghi_co"_s, u"Ghi có"_s)},
    };
}

QWidget *crmChip(char32_t icon, const QString &text, std::function<void()> onRemove)
{
    auto *chip = new QWidget;
    chip->setObjectName(u"crmChip"_s);
    // Makes this bare QWidget draw the background from its style sheet. The selector by object
    // name keeps that style off the label and button inside.
    chip->setAttribute(Qt::WA_StyledBackground);
    chip->setStyleSheet(u"#crmChip { background: #e9ecef; border-radius: 14px; }"_s);
    auto *row = new QHBoxLayout(chip);
    // The right margin shrinks from 10 to 4 when a remove button follows, as the button brings its
    // own padding.
    row->setContentsMargins(10, 4, onRemove ? 4 : 10, 4);
    row->setSpacing(6);
    auto *glyph = new QLabel;
    glyph->setPixmap(faIcon(icon, AppColor::secondary).pixmap(16, 16));
    row->addWidget(glyph);
    auto *label = new QLabel(text);
    label->setObjectName(u"crmChipText"_s);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    if (onRemove) {
        auto *remove = new QToolButton;
        remove->setObjectName(u"crmChipRemove"_s);
        remove->setAutoRaise(true);
        remove->setIcon(faIcon(Glyph::xmark, AppColor::secondary));
        remove->setIconSize(QSize(12, 12));
        // The button shows only an icon, so the tooltip, reused as its accessible name, says which
        // chip it removes.
        remove->setToolTip(t(u"admin.app.common.xoa"_s, u"Xóa"_s) + u": "_s + text);
        remove->setAccessibleName(remove->toolTip());
        // With the chip as context, the connection ends when the chip is destroyed. `onRemove`
        // runs inside this button's click, so a handler that discards the chip must use
        // deleteLater, as ContactsPage::_renderFilter does.
        QObject::connect(remove, &QToolButton::clicked, chip, std::move(onRemove));
        row->addWidget(remove);
    }
    return chip;
}

// Turns a line edit into a field that is filled by a picker. Call it once per field: a second call
// would add another icon and another filter, and a click would run both taps.
void crmTapField(QLineEdit *field, char32_t icon, std::function<void()> onTap)
{
    field->setReadOnly(true);
    field->setCursor(Qt::PointingHandCursor);
    QAction *action =
        field->addAction(faIcon(icon, AppColor::secondary), QLineEdit::TrailingPosition);
    // The accessible name is read now, so set it on the field before calling this; a later change
    // does not reach the tooltip.
    action->setToolTip(field->accessibleName());
    // The icon reports its clicks through the action and not through the field's event filter, so
    // the tap is connected in both places. It is copied here and moved only into the filter, its
    // last use.
    QObject::connect(action, &QAction::triggered, field, onTap);
    field->installEventFilter(new CrmTapFilter(field, std::move(onTap)));
}

QWidget *crmActivitiesTable(const QList<json::object> &rows)
{
    QList<WebRow> cells;
    cells.reserve(rows.size());
    // The four cells stand in the order of the headings below; a change to one list needs the same
    // change in the other.
    for (const json::object &a : rows)
        cells << WebRow{WebCell(fmtDate(member(a, "date"))),
                        WebCell(activityTypeLabel(asStr(member(a, "type")))),
                        WebCell(asStr(member(a, "subject"))),
                        WebCell(asStr(member(a, "staff_name")))};
    auto *table = new WebTable({{detailPartsText(u"ngay"_s, u"Ngày"_s), 3},
                                {detailPartsText(u"loai"_s, u"Loại"_s), 2},
                                {detailPartsText(u"noi_dung"_s, u"Nội dung"_s), 6},
                                {detailPartsText(u"nhan_vien"_s, u"Nhân viên"_s), 3}},
                               std::move(cells), {.emptyText = crmNoDataText()});
    table->setObjectName(u"activitiesTable"_s);
    return table;
}

WebButton *crmRowButton(char32_t icon, const QColor &color, const QString &tip, const QString &name,
                        std::function<void()> onPressed)
{
    WebButton *b = listRowButton(icon, color, tip, name, std::move(onPressed));
    b->setStyleSheet(u"border-radius: 3px;"_s);
    return b;
}

// Builds the buttons at once and moves the callbacks into them. crmRowActionsCell draws the same
// pair from inside a table cell.
QWidget *crmRowActions(std::function<void()> onEdit, const QString &editName,
                       std::function<void()> onDelete, const QString &deleteName)
{
    QList<QWidget *> buttons;
    if (onEdit)
        buttons << crmRowButton(Glyph::pen, AppColor::secondary,
                                t(u"admin.app.common.sua"_s, u"Sửa"_s), editName,
                                std::move(onEdit));
    if (onDelete)
        buttons << crmRowButton(Glyph::trash, AppColor::danger,
                                t(u"admin.app.common.xoa"_s, u"Xóa"_s), deleteName,
                                std::move(onDelete));
    return listRowActions(buttons);
}

WebCell crmRowActionsCell(std::function<void()> onEdit, QString editName,
                          std::function<void()> onDelete, QString deleteName)
{
    // The count is given ahead of the buttons, so it has to match what the function below returns:
    // edit without delete gives 1 and one button.
    const int count = int(bool(onEdit)) + int(bool(onDelete));
    // The names and callbacks are captured by copy because this function's parameters are gone
    // when the cell builds its buttons. They are not moved out inside, so the function can be
    // called again with the same result.
    return listRowActionsCell(count, [=] {
        QList<QWidget *> buttons;
        if (onEdit)
            buttons << crmRowButton(Glyph::pen, AppColor::secondary,
                                    t(u"admin.app.common.sua"_s, u"Sửa"_s), editName, onEdit);
        if (onDelete)
            buttons << crmRowButton(Glyph::trash, AppColor::danger,
                                    t(u"admin.app.common.xoa"_s, u"Xóa"_s), deleteName, onDelete);
        return buttons;
    });
}

WebTable *crmOpeningTable(QList<WebCol> cols, QList<WebRow> rows, QList<json::object> items,
                          std::function<void(const json::object &)> open, const QString &emptyText,
                          const QString &name)
{
    // The tap handler owns its copy of the items, so it does not depend on the page they came
    // from. Item i must belong to row i; an index outside the list is ignored.
    auto *table = new WebTable(std::move(cols), std::move(rows),
                               {.onRowTap =
                                    [items = std::move(items), open = std::move(open)](int i) {
                                        if (i >= 0 && i < items.size())
                                            open(items.at(i));
                                    },
                                .emptyText = emptyText});
    table->setObjectName(name);
    return table;
}

// The parameters are taken by value so that they live in the coroutine across both waits. `page`
// is a bare pointer, so `alive` has to be a watch on that same page.
QCoro::Task<bool> crmConfirmedDelete(QWidget *page, std::weak_ptr<void> alive, QString title,
                                     QString message,
                                     std::function<QCoro::Task<json::value>()> remove, QString done)
{
    const bool yes = co_await confirmDialog(page, title, message);
    // If the page closes while the question is open, nothing is deleted, even after a yes.
    if (!yes || alive.expired())
        co_return false;
    // A failure thrown here goes on to the caller, so neither the message nor the true result
    // follows.
    co_await remove();
    // The record is already deleted at this point; false only says that there is no page left to
    // show it on. Callers must not read it as "still there".
    if (alive.expired())
        co_return false;
    showSnack(page, done);
    co_return true;
}

QCoro::Task<> crmDeleteListRow(ListFrame *list, QString title, QString message,
                               std::optional<qint64> id,
                               std::function<QCoro::Task<json::value>(qint64)> remove, QString done)
{
    // The missing or present id is passed on as it is, and the list frame handles it.
    // withoutAnswer adapts the request, whose JSON answer is not needed, to the step's type.
    ListDelete step{.question = std::move(message),
                    .id = id,
                    .remove = [remove](qint64 rowId) { return withoutAnswer(remove(rowId)); },
                    .done = std::move(done),
                    .title = std::move(title),
                    .plainQuestion = true};
    co_await list->deleteAfterQuestion(std::move(step));
}

// Awaits the request and moves rows and raw answer into the list frame's type without copying
// them. An exception from the request passes through to the awaiting caller.
QCoro::Task<ListPage> crmListPageOf(QCoro::Task<CrmPage> request)
{
    CrmPage p = co_await std::move(request);
    co_return ListPage{.rows = std::move(p.items),
                       .total = p.total,
                       .page = p.page,
                       .perPage = p.perPage,
                       .answer = std::move(p.raw)};
}

// The reverse of crmListPageOf: `rows` go back to `items` and `answer` to `raw`. These are copies,
// since `shown` still belongs to the caller.
CrmPage crmPageOf(const ListPage &shown)
{
    CrmPage p;
    p.items = shown.rows;
    p.total = shown.total;
    p.page = shown.page;
    p.perPage = shown.perPage;
    p.raw = shown.answer;
    return p;
}

WebCell crmPrimaryMark()
{
    return WebCell::icon(Glyph::check, AppColor::success,
                         t(u"admin.app.crm_contacts.lien_he_chinh_ngan"_s, u"Liên hệ chính"_s), 16);
}

// crmActivitiesTable shows this text in place of rows when it is given none.
QString crmNoDataText()
{
    return detailPartsText(u"chua_co_du_lieu"_s, u"Chưa có dữ liệu"_s);
}
