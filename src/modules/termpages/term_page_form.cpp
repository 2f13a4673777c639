/*
 * Builds the dialog that adds or edits a content page and turns its fields into the JSON body that
 * is sent. The constructor lays out the widgets from the given row, then wires the save button to
 * a coroutine that either refuses an empty title or passes the body to the caller's `send`. The
 * module table drives the layout and the body alike: `_layOut` stores one box slot and one opening
 * value per table entry, and `request` walks them by the same index. The network stays outside,
 * behind `send`.
 */
#include "modules/termpages/term_page_form.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/form_guards.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

// The position in this table is the index into `_boxes` and `_loaded`, so reordering it is
// harmless but both lists must be filled from it in one pass. The first two strings are keys in
// server JSON: the flag belongs to the page record, the other to the tenant's offer. The list and
// form labels differ just for the first entry, which has a short form for the list.
const std::array<TermPageModule, 3> kTermPageModules = {{
    {"show_in_pms", "pms", u"admin.app.termpages.module_pms_short", u"PMS",
     u"admin.app.termpages.module_pms", u"Khách sạn (PMS)"},
    {"show_in_tour", "tour", u"admin.app.termpages.module_tour", u"Tour",
     u"admin.app.termpages.module_tour", u"Tour"},
    {"show_in_restaurant", "restaurant", u"admin.app.termpages.module_restaurant_short",
     u"Nhà hàng", u"admin.app.termpages.module_restaurant_short", u"Nhà hàng"},
}};

namespace {

// A refusal before any request: the field shows it, the dialog's message line stays as it is.
class TermPageInvalid : public ApiException {
public:
    // The empty message is the signal: the refusal handler set in the constructor returns early on
    // it and leaves the red line alone.
    TermPageInvalid() : ApiException(QString()) {}
};

// Being a coroutine, it reports the refusal through the awaited task, the same way a failed
// request arrives, and not as a throw out of the save callback. `send` and `body` are taken by
// value so that they live in the coroutine's frame while the request is pending.
QCoro::Task<> termPageSend(TermPageForm::Send send, bool valid, std::optional<qint64> id,
                           json::object body)
{
    if (!valid)
        throw TermPageInvalid();
    co_await send(id, std::move(body));
}

} // namespace

TermPageForm::TermPageForm(std::optional<json::object> row, json::object visibility, Send send,
                           QWidget *parent)
    : SaveDialog(row ? t(u"admin.app.termpages.sua_title"_s, u"Sửa trang"_s)
                     : t(u"admin.app.termpages.them_title"_s, u"Thêm trang"_s),
                 560, parent),
      _send(std::move(send)), _editing(row.has_value())
{
    setObjectName(u"termPageDialog"_s);
    const json::object page = row.value_or(json::object{});
    // Must come before `setSave`, whose refusal handler copies the `_error` pointer at that moment
    // and would otherwise hold null.
    _layOut(page, visibility);
    setCreates(!_editing);
    const std::optional<qint64> id = _editing ? rowId(page) : std::nullopt;
    setSave(
        [this, id] {
            // Checked anew at each press on the trimmed text, so a title of three spaces counts as
            // empty. `request()` is built even then, but `termPageSend` throws before using it.
            const bool valid = !_title->text().trimmed().isEmpty();
            if (!valid)
                showFieldError(_titleField, t(u"admin.app.common.bat_buoc"_s, u"Bắt buộc"_s));
            else
                _error->hide();
            return termPageSend(_send, valid, id, request());
        },
        [error = _error](const QString &message) {
            if (message.isEmpty())
                return;
            error->setText(message);
            error->show();
        });
}

// Reads `_editing`, so that must be set first. For a new page the row is ignored and the fields
// get their defaults. `_boxes` and `_loaded` are filled here once and `request` relies on both
// having one entry per module.
void TermPageForm::_layOut(const json::object &page, const json::object &visibility)
{
    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    _error = pixelLabel({}, 13, AppColor::danger);
    _error->setObjectName(u"termPageFormError"_s);
    _error->setWordWrap(true);
    _error->hide();
    fields->addWidget(_error);

    _title = new QLineEdit(_editing ? asStr(member(page, "title")) : QString());
    _title->setObjectName(u"termPageTitle"_s);
    // Server HTML is edited as plain text, never shown rich.
    _content = new QPlainTextEdit(_editing ? asStr(member(page, "content")) : QString());
    _content->setObjectName(u"termPageContent"_s);
    // Without this the Tab key would type a tab character into the text instead of moving to the
    // next field.
    _content->setTabChangesFocus(true);
    // Room for about six lines in the current font: with a line spacing of 17 pixels this gives 6
    // * 17 + 12 = 114.
    _content->setFixedHeight(_content->fontMetrics().lineSpacing() * 6 + 12);
    _metaTitle = new QLineEdit(_editing ? asStr(member(page, "meta_title")) : QString());
    _metaTitle->setObjectName(u"termPageMetaTitle"_s);
    _metaDescription =
        new QPlainTextEdit(_editing ? asStr(member(page, "meta_description")) : QString());
    _metaDescription->setObjectName(u"termPageMetaDescription"_s);
    _metaDescription->setTabChangesFocus(true);
    _metaDescription->setFixedHeight(_metaDescription->fontMetrics().lineSpacing() * 2 + 12);
    const json::value &order = member(page, "sort_order");
    _sortOrder = new QLineEdit(_editing && !order.is_null() ? asStr(order) : u"0"_s);
    _sortOrder->setObjectName(u"termPageSortOrder"_s);
    // A hint for on-screen keyboards, not a filter: letters can still be typed, and `request`
    // turns what is not a number into 0.
    _sortOrder->setInputMethodHints(Qt::ImhDigitsOnly);
    _active = new QCheckBox(t(u"admin.app.termpages.field_is_active"_s, u"Đang hoạt động"_s));
    _active->setObjectName(u"termPageActive"_s);
    // As the list reads it: a page that does not read as active opens unticked, so saving an
    // edit never publishes a paused page. A new page starts active.
    _active->setChecked(!_editing || asFlag(member(page, "is_active")));

    _titleField = formField(t(u"admin.app.termpages.field_title"_s, u"Tiêu đề"_s), _title,
                            {.required = true});
    fields->addWidget(_titleField);
    fields->addWidget(
        formField(t(u"admin.app.termpages.field_content"_s, u"Nội dung"_s), _content));
    fields->addWidget(
        formField(t(u"admin.app.termpages.field_meta_title"_s, u"Meta Title"_s), _metaTitle));
    fields->addWidget(
        formField(t(u"admin.app.termpages.field_meta_description"_s, u"Meta Description"_s),
                  _metaDescription));
    fields->addWidget(
        formField(t(u"admin.app.termpages.field_sort_order"_s, u"Thứ tự"_s), _sortOrder));
    fields->addWidget(_active);
    fields->addWidget(
        pixelLabel(t(u"admin.app.termpages.hien_thi_tai"_s, u"Hiển thị công khai tại"_s), 12,
                   AppColor::secondary));
    // A module not offered keeps the value the form was filled with.
    for (const TermPageModule &m : kTermPageModules) {
        // False for a new page whatever the module, so a module that is not offered is sent as 0
        // there.
        const bool on = _editing && asFlag(member(page, m.flag));
        _loaded.append(on ? 1 : 0);
        const json::value &offered = member(visibility, m.visibilityKey);
        // Counts as offered on a JSON `true` alone; a missing key, a 1 or a string gives no box.
        if (offered.is_bool() && offered.get_bool()) {
            auto *box =
                new QCheckBox(t(QString::fromUtf16(m.formKey), QString::fromUtf16(m.formFallback)));
            box->setObjectName(u"termPageModule_"_s + QString::fromLatin1(m.visibilityKey));
            box->setChecked(on);
            fields->addWidget(box);
            _boxes << box;
        } else {
            // The null keeps the indexes in step. With the second module not offered, the list is
            // box, null, box, and `request` takes `_loaded.at(1)` for the gap.
            _boxes << nullptr;
        }
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setMinimumHeight(420);
    body()->addWidget(scroll);
}

json::object TermPageForm::request() const
{
    json::object body;
    body["title"] = toJson(_title->text().trimmed());
    // The content goes out untrimmed, unlike the title and the search-engine texts, so its leading
    // and trailing blank lines survive an edit.
    body["content"] = toJson(_content->toPlainText());
    body["meta_title"] = toJson(_metaTitle->text().trimmed());
    body["meta_description"] = toJson(_metaDescription->toPlainText().trimmed());
    bool ok = false;
    // " 7 " gives 7 and "-3" gives -3; an empty field, "1.5" or a number too large for 64 bits
    // clears `ok` and is sent as 0.
    const qint64 order = _sortOrder->text().trimmed().toLongLong(&ok);
    body["sort_order"] = ok ? order : 0;
    body["is_active"] = _active->isChecked() ? 1 : 0;
    for (int i = 0; i < _boxes.size(); ++i)
        body[kTermPageModules[i].flag] =
            _boxes[i] ? (_boxes[i]->isChecked() ? 1 : 0) : _loaded.at(i);
    return body;
}
