/*
 * Carries what the sales document pages share: reading, editing, sending and deleting one record,
 * and building the widgets that show it. The kind supplies the repository calls as member
 * pointers, and _detail holds the latest answer. A load, a write's answer and a refused choice all
 * end in _redraw(), which calls the subclass's draw() on that one state. Coroutines that use the
 * page after a wait take a watch on _life first and stop once it has expired. Changes are flagged
 * through _markChanged() before a reload or a close, so the opener learns of them.
 */
#include "modules/crm/sales/sales_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Keeps the address of the kind, so the kind must outlive the page. No load is started here,
// because draw() is still pure virtual at this point; the subclass constructor calls
// start(load()).
SalesDetailPage::SalesDetailPage(const SalesDocumentKind &kind, qint64 id, CrmRepository &repo,
                                 ModuleContext ctx, QWidget *parent)
    : CrmDetailPage(kind.text(kind.title), repo, std::move(ctx), parent), _kind(&kind), _id(id)
{
    setObjectName(kind.detailName);
}

QCoro::Task<json::object> SalesDetailPage::fetch()
{
    // The arrow binds tighter than the member-pointer operator: the pointer is taken from the kind
    // first, then called on the repository.
    return (repo().*_kind->read)(_id);
}

void SalesDetailPage::render()
{
    _detail = answer();
    _redraw();
}

// Without an answer only the flag is set and the screen stays as it was, so the caller has to
// load. An answer replaces the whole detail, so it must have the shape that fetch() gives, with
// the record under the kind's key.
void SalesDetailPage::_markChanged(std::optional<json::object> answer)
{
    markChanged();
    if (!answer)
        return;
    _detail = std::move(*answer);
    _redraw();
}

void SalesDetailPage::_redraw()
{
    draw();
}

// False means either that the question was declined or that the page is gone; a failed write
// throws instead. Only after true may the caller go on using the page.
QCoro::Task<bool> SalesDetailPage::confirmedWrite(QString title, QString message,
                                                  std::function<QCoro::Task<json::value>()> write)
{
    auto alive = _life.watch();
    const bool confirmed = co_await confirmDialog(this, title, message);
    // The page may close while the question is open, and then the write is never started.
    if (!confirmed || alive.expired())
        co_return false;
    // A failure goes on to the page's action runner, which tells it and after a lost answer
    // loads the record again.
    auto request = write();
    co_await std::move(request);
    // False here does not mean that nothing was written: the write has succeeded, but the page
    // went away while it ran.
    co_return !alive.expired();
}

// Returns a copy, so a record held across a wait keeps its values when _detail is replaced.
json::object SalesDetailPage::record() const
{
    return asMap(member(_detail, _kind->record));
}

std::optional<qint64> SalesDetailPage::recordId() const
{
    return asInt(member(record(), "id"));
}

QCoro::Task<> SalesDetailPage::editDocument()
{
    const SalesDocumentKind &kind = *_kind;
    // Asked again when the action runs, apart from the check that decided whether to show the
    // button.
    if (!ctx().can(kind.rights + u".edit"_s))
        co_return;
    auto alive = _life.watch();
    auto lookupsRequest = (repo().*kind.lookups)();
    const std::optional<json::object> lookups =
        co_await answerOrNotice(this, alive, std::move(lookupsRequest));
    if (!lookups)
        co_return;
    // The form works on copies that live in this coroutine, so a redraw or a new detail behind the
    // open form does not change what it was given.
    std::optional<json::object> document = record();
    std::optional<json::object> current = _detail;
    const DocumentFormEnd end = co_await kind.form(this, repo(), *lookups, document, current);
    if (alive.expired())
        co_return;
    // Three ways out: a save brings the new detail and needs no load; an unconfirmed save counts
    // as a change and loads to find out what was stored; a form closed without either leaves the
    // page and its flag untouched.
    if (end.saved) {
        _markChanged(*end.saved);
    } else if (end.unconfirmed) {
        _markChanged();
        co_await load();
    }
}

QCoro::Task<> SalesDetailPage::deleteDocument()
{
    const SalesDocumentKind &kind = *_kind;
    // Copied before the question is asked, so the text shown and the id deleted belong to the same
    // record.
    const json::object document = record();
    const std::optional<qint64> id = asInt(member(document, "id"));
    if (!id)
        co_return;
    const QString title = kind.text(kind.deleteTitle);
    const QString message = kind.text(kind.deleteQuestion, kind.questionParams(document));
    // The write captures the repository, the kind and the id but not the page, so the request
    // itself needs nothing from a page that closes while it runs. Both pointers must stay valid
    // until it ends.
    CrmRepository *r = &repo();
    const SalesDocumentKind *k = &kind;
    const qint64 documentId = *id;
    std::function<QCoro::Task<json::value>()> write = [r, k, documentId] {
        return (r->*k->remove)(documentId);
    };
    const bool deleted = co_await confirmedWrite(title, message, write);
    if (!deleted)
        co_return;
    // Safe to use the page here, since confirmedWrite() gives true only while it still stands. No
    // load follows, as the record no longer exists.
    _markChanged();
    closePage(this, true);
}

// The layout is handed back through line, whatever it pointed to before, so that callers can add
// buttons after the badge.
QWidget *SalesDetailPage::titleRow(QWidget *title, QWidget *badge, bool stretch, QHBoxLayout *&line)
{
    auto *row = new QWidget;
    line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QFont f = title->font();
    // Enlarges the title's own font and so keeps its weight: 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    // With stretch the title takes the free width and pushes the rest to the end; without it the
    // caller places the free space, as numberedTitleRow() does.
    line->addWidget(title, stretch ? 1 : 0);
    line->addWidget(badge);
    return row;
}

QWidget *SalesDetailPage::numberedTitleRow(const QString &name, QWidget *badge, QHBoxLayout *&line)
{
    QLabel *title = wrappedLabel(
        _kind->text(_kind->title) + u' ' + asStr(member(record(), "number")), {}, true);
    title->setObjectName(name);
    // Keeps the title and its number on one line.
    title->setWordWrap(false);
    QWidget *row = titleRow(title, badge, false, line);
    // The stretch stands between the badge and the link button and moves the button to the far
    // end; whatever the caller adds to line afterwards follows the button.
    line->addStretch(1);
    line->addWidget(copyLinkButton(asStr(member(_detail, "public_url"))));
    return row;
}

QWidget *SalesDetailPage::sendButton(const QString &tip, std::function<QCoro::Task<>()> send)
{
    constexpr char32_t paperPlane = 0xF1D8;
    // The function stays in the button's lambda and is not moved out on a press, so the button can
    // send more than once.
    return guarded(titleIconButton(paperPlane, tip, u"sendButton"_s,
                                   [this, send = std::move(send)] { runExclusive(send); }));
}

QCoro::Task<> SalesDetailPage::sendDocument()
{
    const std::optional<qint64> id = recordId();
    if (!id)
        co_return;
    auto alive = _life.watch();
    CrmRepository &crm = repo();
    const auto send = _kind->send;
    // A failed send throws from here, so neither the notice nor the changed flag follows it.
    co_await (crm.*send)(*id);
    if (alive.expired())
        co_return;
    showSnack(this, _kind->text(_kind->sent));
    // Flagged before the load, so a load that fails or is left early does not hide that the
    // document was sent.
    _markChanged();
    co_await load();
}

QWidget *SalesDetailPage::statusBadge(const QString &label, const QColor &color)
{
    auto *badge = new WebBadge(label, color);
    badge->setObjectName(u"statusBadge"_s);
    return badge;
}

void SalesDetailPage::addEditAndDelete(QHBoxLayout *line, std::function<QCoro::Task<>()> edit,
                                       bool editable)
{
    // The edit button needs a form, an editable document and the edit right. The delete button
    // below depends on its own right alone, so a document passed with editable false can still
    // offer deletion.
    if (_kind->form && editable && ctx().can(_kind->rights + u".edit"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::pen, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editButton"_s,
                            [this, edit = std::move(edit)] { runExclusive(edit); })));
    if (ctx().can(_kind->rights + u".delete"_s))
        line->addWidget(guarded(
            titleIconButton(Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s,
                            [this] { runExclusive([this] { return deleteDocument(); }); })));
}

// The button has no caption, so the tip also serves as its name for assistive tools.
QWidget *SalesDetailPage::titleIconButton(char32_t icon, const QString &tip, const QString &name,
                                          std::function<void()> onPressed)
{
    auto *b = new WebButton({}, std::move(onPressed),
                            {.icon = icon, .color = AppColor::secondary, .outlined = true});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

QWidget *SalesDetailPage::copyLinkButton(const QString &url, const QString &tip)
{
    // Stays empty without a link, which leaves the button disabled. Otherwise the lambda keeps its
    // own copy of the link, because callers such as numberedTitleRow() pass a temporary that is
    // gone before the first press.
    std::function<void()> copy;
    // Copying nothing and saying it was copied would mislead.
    if (!url.isEmpty())
        copy = [this, url] {
            QGuiApplication::clipboard()->setText(url);
            showSnack(this, t(u"admin.app.crm_invoices.da_sao_chep"_s, u"Đã sao chép liên kết!"_s));
        };
    return titleIconButton(
        CrmGlyph::link,
        tip.isEmpty() ? t(u"admin.app.crm_invoices.sao_chep_lien_ket"_s, u"Sao chép liên kết"_s)
                      : tip,
        u"copyLinkButton"_s, std::move(copy));
}

QWidget *SalesDetailPage::detailCard(QWidget *body, const QString &name, const QColor &accent)
{
    auto *card = new WebCard(body, {.accent = accent});
    card->setObjectName(name);
    return card;
}

QWidget *SalesDetailPage::detailCard(QWidget *body, const QString &name)
{
    return detailCard(body, name, AppColor::border);
}

void SalesDetailPage::addNoteCard(QVBoxLayout *column, const QString &label, const QString &text,
                                  const QString &name, const QColor &accent)
{
    // Checked before a widget is made, so an empty text leaves neither a bare card nor a label
    // without a parent.
    if (text.isEmpty())
        return;
    QLabel *l = wrappedLabel(label + u": "_s + text);
    l->setObjectName(name + u"Text"_s);
    column->addWidget(detailCard(l, name + u"Card"_s, accent));
}

void SalesDetailPage::addNoteCard(QVBoxLayout *column, const QString &label, const QString &text,
                                  const QString &name)
{
    addNoteCard(column, label, text, name, AppColor::border);
}

void SalesDetailPage::addContentCard(QVBoxLayout *column, const QString &text)
{
    if (text.isEmpty())
        return;
    QLabel *l = wrappedLabel(text);
    l->setObjectName(u"contentText"_s);
    // Replaces the label's default interaction: the text can be marked with the mouse, but links
    // in it do not react.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(detailCard(l, u"contentCard"_s));
}

void SalesDetailPage::addClientNote(QVBoxLayout *column, const json::object &document,
                                    const QColor &accent)
{
    addNoteCard(column, t(u"admin.app.crm_invoices.ghi_chu_khach"_s, u"Ghi chú cho khách"_s),
                asStr(member(document, "clientnote")), u"clientNote"_s, accent);
}

void SalesDetailPage::addClientNote(QVBoxLayout *column, const json::object &document)
{
    addClientNote(column, document, AppColor::border);
}

void SalesDetailPage::addClientLines(QVBoxLayout *column, const json::object &document)
{
    // The name is added even when it is empty, unlike the company below.
    QLabel *name = wrappedLabel(asStr(member(document, "client_name")), {}, true);
    name->setObjectName(u"clientName"_s);
    QFont f = name->font();
    // 10 points become 11.5, which stays below the 1.3 times of the page title.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    name->setFont(f);
    column->addWidget(name);
    const QString company = asStr(member(document, "company_name"));
    if (!company.isEmpty()) {
        QLabel *l = wrappedLabel(company, AppColor::secondary);
        l->setObjectName(u"companyName"_s);
        column->addWidget(l);
    }
}

void SalesDetailPage::addInfoLine(QVBoxLayout *column, const QString &label, const QString &text,
                                  const QString &name)
{
    if (text.isEmpty())
        return;
    QLabel *l = wrappedLabel(label + u": "_s + text, AppColor::secondary);
    l->setObjectName(name);
    column->addWidget(l);
}

// Unlike addInfoLine() this has no check for empty text: without a second date its label stands
// alone after the colon.
void SalesDetailPage::addDatesLine(QVBoxLayout *column, const QString &firstLabel,
                                   const QString &first, const QString &secondLabel,
                                   const QString &second, const QString &name)
{
    QLabel *dates =
        wrappedLabel(firstLabel + u": "_s + first + u"   "_s + secondLabel + u": "_s + second,
                     AppColor::secondary);
    dates->setObjectName(name);
    column->addWidget(dates);
}

QWidget *SalesDetailPage::itemsTable(const QList<json::object> &items)
{
    const auto text = [](const QString &key, const QString &fallback) {
        return t(u"admin.app.crm_invoices."_s + key, fallback);
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    for (const json::object &item : items) {
        const double qty = amountOrZero(member(item, "qty"));
        const double rate = amountOrZero(member(item, "rate"));
        // The last amount is worked out here and not read from the item: 2.5 at a rate of 120000
        // gives 300000. The tax rate is only shown and is not added to it.
        rows << WebRow{WebCell(asStr(member(item, "description"))), WebCell(salesAmount(qty)),
                       WebCell(salesAmount(rate)),
                       WebCell(salesAmount(amountOrZero(member(item, "tax_rate")))),
                       WebCell(salesAmount(qty * rate))};
    }
    // Columns and cells are matched by position, so a change in one list needs the same change in
    // the other.
    auto *table = new WebTable({{text(u"mo_ta"_s, u"Mô tả"_s), 5},
                                {text(u"sl"_s, u"SL"_s), 1, right},
                                {text(u"don_gia"_s, u"Đơn giá"_s), 2, right},
                                {text(u"thue"_s, u"Thuế"_s) + u" %"_s, 2, right},
                                {text(u"thanh_tien"_s, u"Thành tiền"_s), 2, right}},
                               std::move(rows));
    table->setObjectName(u"itemsTable"_s);
    return table;
}

QWidget *SalesDetailPage::_tot(const QString &label, double amount, bool big, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Free space goes in front, so caption and amount sit together at the right edge.
    line->addStretch(1);
    auto *caption = new QLabel(label + u": "_s);
    // Plain text keeps characters such as < from being read as markup.
    caption->setTextFormat(Qt::PlainText);
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    caption->setPalette(grey);
    auto *value = new QLabel(salesAmount(amount));
    // The same name in each figure row; a single amount is found through the name of its row.
    value->setObjectName(u"figureValue"_s);
    value->setTextFormat(Qt::PlainText);
    QFont f = value->font();
    f.setBold(true);
    if (big) {
        QFont c = caption->font();
        c.setBold(true);
        caption->setFont(c);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        QPalette blue = value->palette();
        blue.setColor(QPalette::WindowText, AppColor::primary);
        value->setPalette(blue);
    }
    // Applied after the branch, so an ordinary row gets just the bold face and a big one also the
    // size: 10 points become 12.
    value->setFont(f);
    line->addWidget(caption);
    line->addWidget(value);
    return row;
}

// Shows the sums stored in the document without adding up the items, so they can differ from the
// line amounts in itemsTable(), which leave out tax, discount and adjustment.
QWidget *SalesDetailPage::figureRows(const json::object &document)
{
    const auto text = [](const QString &key, const QString &fallback) {
        return t(u"admin.app.crm_invoices."_s + key, fallback);
    };
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(_tot(text(u"tam_tinh"_s, u"Tạm tính"_s),
                           asDouble(member(document, "subtotal")), false, u"figSubtotal"_s));
    const double discount = asDouble(member(document, "discount_total"));
    // The discount is stored as a positive number and shown as a deduction: 50 appears as -50.
    // Zero or a negative value gives no row.
    if (discount > 0)
        column->addWidget(
            _tot(text(u"giam_gia"_s, u"Giảm giá"_s), -discount, false, u"figDiscount"_s));
    column->addWidget(_tot(text(u"thue"_s, u"Thuế"_s), asDouble(member(document, "total_tax")),
                           false, u"figTax"_s));
    const double adjustment = asDouble(member(document, "adjustment"));
    // The adjustment keeps its own sign, so -5 is shown as -5 and 5 as an addition; only exactly 0
    // drops the row.
    if (adjustment != 0)
        column->addWidget(
            _tot(text(u"dieu_chinh"_s, u"Điều chỉnh"_s), adjustment, false, u"figAdjustment"_s));
    column->addWidget(_tot(text(u"tong_cong"_s, u"Tổng cộng"_s),
                           asDouble(member(document, "total")), true, u"figTotal"_s));
    return body;
}
