/*
 * Shows how far each language of the booking engine is translated and lets managers edit the texts
 * by hand or start an AI run. An answer from the repository is kept in _data and flattened into
 * _ctrls, a map from field key to the text on screen, while _loaded remembers the texts that edits
 * are compared with. The editors write each keystroke into _ctrls, so widgets can be rebuilt
 * without losing input, and saving sends only the fields that differ. Every load carries a refill
 * mode that decides what happens to typed text. Field keys such as "rt|12|name" tie filling,
 * editing and saving together and must be built alike in all three.
 */
#include "modules/pms/engine/translations_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/engine_glyphs.h"
#include "modules/pms/engine/translations_types.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Used for the coverage card's accent and for bars below 100 percent.
constexpr QColor kTranslationsTeal = argb(0xFF20C997);

QString trText(const char *key, const char *fallback)
{
    return t(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// Hands back a reference to a static empty object for null or any other kind, so callers can keep
// the reference and look up members without a check of their own.
const json::object &trObject(const json::value &v)
{
    static const json::object empty;
    return v.is_object() ? v.as_object() : empty;
}

// Hotel texts go through here as plain text: a name holding "<b>" shows those characters and is
// not read as markup. An invalid colour, the default, leaves the label's own colour.
QLabel *trPlain(const QString &text, bool bold = false, bool small = false,
                const QColor &colour = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setBold(bold);
    if (small)
        f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
    if (colour.isValid())
        label->setStyleSheet(u"color: %1;"_s.arg(colour.name()));
    return label;
}

// The source name in bold, its description cut to 80 characters under it.
QWidget *trSource(const QString &name, const QString &description)
{
    auto *cell = new QWidget;
    // The cell takes its column's width, so the texts wrap there and not narrower.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    cell->setSizePolicy(policy);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    column->addWidget(trPlain(name, true));
    if (!description.isEmpty()) {
        // A description of 95 characters shows its first 80 and "..."; one of exactly 80 is shown
        // whole. The full text stays in the tooltip and the accessible name.
        const QString shown =
            description.size() > 80 ? description.left(80) + u"..."_s : description;
        auto *d = trPlain(shown, false, true, AppColor::secondary);
        d->setObjectName(u"sourceDescription"_s);
        d->setToolTip(description);
        d->setAccessibleName(description);
        column->addWidget(d);
    }
    return cell;
}

// A text box of up to three lines whose size hint is that height, so its table row is no taller.
class TrDescriptionEdit : public QPlainTextEdit {
public:
    explicit TrDescriptionEdit(const QString &text) : QPlainTextEdit(text)
    {
        // Three lines plus 14 pixels for frame and margins: a line spacing of 16 gives 62. It is
        // measured once, with the font the box has at construction.
        setFixedHeight(fontMetrics().lineSpacing() * 3 + 14);
    }
    // The base class hint does not follow the fixed height and would stretch the row, so the
    // height is put in its place.
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), height()}; }
    QSize minimumSizeHint() const override { return {40, height()}; }
};

// The selected tab has no bottom border, so it reads as joined to the table under it.
QString trTabStyle(bool selected)
{
    return selected ? u"QPushButton { background: white; color: %1; border: 1px solid "
                      "%2; border-bottom: none; border-top-left-radius: 4px; "
                      "border-top-right-radius: 4px; padding: 8px 14px; }"_s.arg(
                          AppColor::text.name(), AppColor::border.name())
                    : u"QPushButton { background: transparent; color: %1; border: none; "
                      "padding: 8px 14px; }"_s.arg(AppColor::primary.name());
}

} // namespace

// The one list of types, in the order of the tabs and the coverage columns. The first field is the
// key used in coverage and for _type; it is not always the name of the list in the answer, as
// "addon_services" has its items under "addons". The last field is the prefix that _fill puts
// before its keys. The list is static, so references into it stay valid.
const QList<TranslationType> &translationTypes()
{
    static const QList<TranslationType> types{
        {u"room_types"_s, "admin.app.common.loai_phong", "Loại phòng", "room_types", u"rt"_s},
        {u"facilities"_s, "admin.app.booking_engine.tien_nghi", "Tiện nghi", "facilities",
         u"fac"_s},
        {u"addon_services"_s, "admin.app.translations.dich_vu_bo_sung", "Dịch vụ bổ sung", "addons",
         u"sv"_s},
    };
    return types;
}

// An unknown type comes back as its own key, so a label is never lost.
QString translationTypeLabel(const QString &type)
{
    for (const TranslationType &tt : translationTypes())
        if (tt.key == type)
            return trText(tt.labelKey, tt.fallback);
    return type;
}

// Builds the fixed parts, the header and the frame, and starts the first load. What lies inside
// the frame is made by _view for each answer and each redraw.
TranslationsPage::TranslationsPage(ModuleContext ctx, QString key, PmsRepository &repo,
                                   std::optional<QString> url, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _url(std::move(url)), _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"translationsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);
    auto *web = new WebButton(
        trText("admin.app.translations.tien_te_ngon_ngu_web", "Tiền tệ & Ngôn ngữ (web)"),
        [this] { _openWeb(); }, {.icon = EngineGlyph::openNew, .outlined = true});
    web->setObjectName(u"webButton"_s);
    column->addWidget(new PageHeader(trText("admin.app.translations.quan_ly_dich_booking_engine",
                                            "Quản lý dịch — Booking Engine"),
                                     {web}));
    // A load's answer is taken once, as it comes, with the refill its load asked for; the
    // page's own changes (another language chosen) draw it again.
    _frame = new AnswerFrame(
        [this] {
            // Copied now because _refill belongs to the latest _load; a load started before this
            // answer arrives must not change how this one is taken.
            const Refill refill = _refill; // read as the load starts
            return answerShown(
                _repo->translations(),
                [this, refill, fresh = std::make_shared<bool>(true)](const json::object &data) {
                    // True for the first drawing of this answer only. Without the flag a redraw
                    // after a language change would take the same answer again and could refill
                    // the fields from it. The flag is shared so that copies of the callback see
                    // the same value.
                    if (std::exchange(*fresh, false))
                        _take(data, refill);
                    return _view();
                });
        },
        {.spinnerView = [] { return loadingSpinnerRow(40); }});
    column->addWidget(_frame);
    column->addStretch(1);
    outer->addWidget(pageScroll(content));
    _frame->reload();
}

// Ending the lifetime lets coroutines still waiting on an answer or a dialog find their watch
// expired and return without touching the page.
TranslationsPage::~TranslationsPage()
{
    _aiCancel = true;
    _life.end();
}

bool TranslationsPage::_canManage() const
{
    return _ctx.can(u"pms.booking_engine.manage"_s);
}

// The mode must be stored before the frame starts loading, since the frame's callback reads it at
// that moment.
QCoro::Task<> TranslationsPage::_load(Refill refill)
{
    _refill = refill;
    return _frame->load();
}

// Stores an answer and chooses the language to edit. The current one is kept if the answer still
// lists it; otherwise the first listed is taken, or none when the list is empty.
void TranslationsPage::_take(const json::object &data, Refill refill)
{
    QStringList codes;
    for (const json::object &lang : asList(member(data, "languages")))
        codes << fieldText(lang, "code");
    _data = data;
    const bool keep = _locale && codes.contains(*_locale);
    if (!keep) {
        _locale.reset();
        if (!codes.isEmpty())
            _locale = codes.first();
    }
    // A changed language makes the old fields meaningless, so they are all refilled whatever mode
    // was asked for. With the language kept, Refill::none leaves both the fields and their
    // compared texts alone.
    if (!keep)
        _fill(Refill::all);
    else if (refill != Refill::none)
        _fill(refill);
}

// Rebuilds the fields of the current language from _data. Refill::all forgets what was typed; any
// other mode carries typed text over where _loaded says it should be kept. The keys cover every
// type, not just the open tab, so edits on a hidden tab are still compared and saved.
void TranslationsPage::_fill(Refill refill)
{
    // A copy, because _ctrls is cleared below while the typed texts are still needed.
    const QHash<QString, QString> typed =
        refill == Refill::all ? QHash<QString, QString>() : _ctrls;
    if (refill == Refill::all)
        _loaded.clear();
    _ctrlKeys.clear();
    _ctrls.clear();
    if (!_data || !_locale)
        return;
    const json::object &lang =
        trObject(member(member(*_data, "translations"), _locale->toStdString()));
    auto add = [this, &typed](const QString &key, const QString &value) {
        QString text = value;
        if (const auto shown = typed.constFind(key); shown != typed.cend()) {
            // The field was on screen before: its typed text stays only if keeps() says so, given
            // the typed and the new server text; otherwise the server's text is shown.
            if (_loaded.keeps(key, shown->trimmed(), value.trimmed()))
                text = *shown;
        } else {
            // A field not seen before, or a full refill: the server's text becomes the one that
            // later edits are compared with. It is stored trimmed, as _dirty and _save compare
            // trimmed text.
            _loaded.saved(key, value.trimmed());
        }
        _ctrlKeys << key;
        _ctrls.insert(key, text);
    };
    const json::object &rooms = trObject(member(lang, "room_types"));
    // The items come from the source list and not from the translations, so a room type without
    // any translation still gets two empty fields. Id 12 gives "rt|12|name" and
    // "rt|12|description".
    for (const json::object &rt : asList(member(*_data, "room_types"))) {
        const QString id = fieldText(rt, "id");
        const json::value &tr = member(rooms, id.toStdString());
        add(u"rt|"_s + id + u"|name"_s, asStr(member(tr, "name")));
        add(u"rt|"_s + id + u"|description"_s, asStr(member(tr, "description")));
    }
    const json::object &facilities = trObject(member(lang, "facilities"));
    for (const json::object &f : asList(member(*_data, "facilities"))) {
        const QString key = fieldText(f, "key");
        // A facility has a single label, so its key has two parts, as in "fac|pool", and the
        // translation is a plain string and not an object.
        add(u"fac|"_s + key, asStr(member(facilities, key.toStdString())));
    }
    const json::object &addons = trObject(member(lang, "addons"));
    for (const json::object &a : asList(member(*_data, "addons"))) {
        const QString id = fieldText(a, "id");
        const json::value &tr = member(addons, id.toStdString());
        add(u"sv|"_s + id + u"|name"_s, asStr(member(tr, "name")));
        add(u"sv|"_s + id + u"|description"_s, asStr(member(tr, "description")));
    }
}

// Compares trimmed text, so a space added at the end of a field is no change. A key that _loaded
// does not know compares as empty.
bool TranslationsPage::_dirty() const
{
    for (const QString &key : _ctrlKeys)
        if (_ctrls.value(key).trimmed() != _loaded.loaded(key).toString())
            return true;
    return false;
}

// True when the caller may replace the fields: at once if nothing was edited, otherwise by the
// person's answer. It changes nothing itself; the caller refills. The dialog suspends, so callers
// must check their lifetime watch afterwards.
QCoro::Task<bool> TranslationsPage::_discardOk()
{
    if (!_dirty())
        co_return true;
    const QString title = trText("admin.app.common.bo_thay_doi_chua_luu", "Bỏ thay đổi chưa lưu");
    const QString message = trText("admin.app.translations.co_ban_dich_da_sua_nhung_chua_luu",
                                   "Có bản dịch đã sửa nhưng chưa lưu. Bỏ các thay đổi này?");
    const bool yes = co_await confirmDialog(this, title, message);
    co_return yes;
}

QCoro::Task<> TranslationsPage::_pickLocale(QString code)
{
    // An empty code is what the picker passes for no choice. Picking the current language again
    // must not ask about edits.
    if (code.isEmpty() || code == _locale)
        co_return;
    auto alive = _life.watch();
    const bool ok = co_await _discardOk();
    if (alive.expired())
        co_return;
    if (ok) {
        _locale = code;
        // The answer already holds the translations of all its languages, so switching needs no
        // request.
        _fill(Refill::all);
    }
    _render(); // a refusal puts the drop-down back on the language being edited
}

// Sends the changed fields of the current language, then loads again. If the write throws, nothing
// below it runs, so the edits still count as unsaved and can be sent again.
QCoro::Task<> TranslationsPage::_save()
{
    if (!_locale)
        co_return;
    json::object rooms, facilities, addons;
    QHash<QString, QVariant> sent;
    for (const QString &key : _ctrlKeys) {
        const QString text = _ctrls.value(key).trimmed();
        // Unchanged fields are left out of the body. A field that was emptied differs from its
        // loaded text, so it is sent as an empty string.
        if (text == _loaded.loaded(key).toString())
            continue;
        sent.insert(key, text);
        const QStringList parts = key.split(u'|');
        // "rt|12|name" ends up as rooms["12"]["name"]. Name and description of one item share the
        // inner object: the first of them creates it and the second adds to it.
        if ((parts.first() == u"rt" || parts.first() == u"sv") && parts.size() >= 3) {
            json::object &target = parts.first() == u"rt" ? rooms : addons;
            json::value &inner = target[parts.at(1).toStdString()];
            if (!inner.is_object())
                inner = json::object{};
            inner.as_object()[parts.at(2).toStdString()] = toJson(text);
        } else {
            // Everything after the first bar is the facility's key, so "fac|pool" gives "pool" and
            // a key that itself holds a bar stays whole.
            facilities[key.mid(key.indexOf(u'|') + 1).toStdString()] = toJson(text);
        }
    }
    if (rooms.empty() && facilities.empty() && addons.empty()) {
        showSnack(this,
                  trText("admin.app.translations.chua_co_gi_thay_doi", "Chưa có gì thay đổi."));
        co_return;
    }
    auto alive = _life.watch();
    json::object body;
    // All three groups are in the body even when some are empty objects.
    body["room_types"] = std::move(rooms);
    body["facilities"] = std::move(facilities);
    body["addons"] = std::move(addons);
    const QString lang = *_locale;
    co_await _repo->saveTranslations(lang, std::move(body));
    if (alive.expired())
        co_return;
    // Records the texts as they were sent, not as they are now, so something typed while the
    // request ran is still seen as a change. It must come before the reload, whose _fill asks
    // _loaded about each typed text.
    _loaded.saved(sent);
    showSnack(this, trText("admin.app.translations.da_luu_ban_dich", "Đã lưu bản dịch."));
    co_await _load();
}

// Swaps the ending of this page's web address for that of the currency and language settings and
// keeps what stands before it: "/x/admin/pms/booking-engine/translations/" becomes
// "/x/admin/settings/booking-currency". An address with another ending comes back unchanged.
QString TranslationsPage::webSettingsAddress(const QString &url)
{
    QString out = url;
    static const QRegularExpression ending(u"/admin/pms/booking-engine/translations/?$"_s);
    const QRegularExpressionMatch m = ending.match(out);
    if (m.hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(), u"/admin/settings/booking-currency"_s);
    return out;
}

// Without an address the button does nothing.
void TranslationsPage::_openWeb()
{
    if (!_url || _url->isEmpty())
        return;
    openWebAddress(this, webSettingsAddress(*_url),
                   t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s),
                   true);
}

// Gives "English (en)" for a listed language, and the bare code for one that is not listed or
// before the first answer.
QString TranslationsPage::_localeLabel(const QString &code) const
{
    if (_data)
        for (const json::object &lang : asList(member(*_data, "languages")))
            if (fieldText(lang, "code") == code)
                return fieldText(lang, "name") + u" ("_s + code + u')';
    return code;
}

// Draws the current answer again without a request, from _data, _ctrls and _locale as they are
// now.
void TranslationsPage::_render()
{
    _frame->redraw();
}

// Builds the content of the frame. It relies on _data being set, which holds because _take runs
// before the first drawing.
QWidget *TranslationsPage::_view()
{
    // These point into the view being replaced. They are cleared first because the branch without
    // languages sets none of them, and _refreshProgress and the tab handler take null as "not on
    // screen".
    _progressLayout = nullptr;
    _tableLayout = nullptr;
    _table = nullptr;
    QWidget *view = nullptr;
    if (asList(member(*_data, "languages")).isEmpty()) {
        auto *box = trPlain(trText("admin.app.translations.chua_co_ngon_ngu_phu_nao_duoc_bat",
                                   "Chưa có ngôn ngữ phụ nào được bật. Bật ngôn ngữ ở \"Tiền tệ & "
                                   "Ngôn ngữ\" trên web."));
        box->setObjectName(u"noLanguagesBox"_s);
        box->setStyleSheet(u"QLabel { background: #E7F3FE; border-radius: 4px; padding: 12px; }"_s);
        view = box;
    } else {
        view = new QWidget;
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        column->addWidget(_statsCard());
        column->addWidget(_editorCard());
    }
    // Called once the coverage card has set _progressLayout, so a run in progress, or the log of
    // the last one, reappears after a redraw.
    _refreshProgress();
    return view;
}

// Makes the pair of buttons for a set of languages and types: first the plain run, which skips
// complete pairs, then the outlined forced one. The suffix keeps object names apart, as in
// "aiRun_lang_en" and "aiForce_all", and "all" also selects the longer labels.
QWidget *TranslationsPage::_aiButtons(const QStringList &languages, const QStringList &types,
                                      const QString &suffix)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const bool all = suffix == u"all";
    for (const bool force : {false, true}) {
        const QString label =
            all ? (force ? trText("admin.app.translations.dich_lai_tat_ca_ngon_ngu",
                                  "Dịch lại tất cả ngôn ngữ")
                         : trText("admin.app.translations.dich_ai_tat_ca_ngon_ngu",
                                  "Dịch AI tất cả ngôn ngữ"))
                : (force ? trText("admin.app.translations.dich_lai", "Dịch lại")
                         : trText("admin.app.translations.dich_ai", "Dịch AI"));
        auto *b =
            new WebButton(label,
                          [this, languages, types, force] {
                              // The handler holds its own copies of the lists, as the button
                              // outlives this call.
                              _actions->run([this, languages, types, force] {
                                  return _runAi(languages, types, force);
                              });
                          },
                          {.color = force ? AppColor::warning : AppColor::info, .outlined = force});
        b->setObjectName((force ? u"aiForce_"_s : u"aiRun_"_s) + suffix);
        _actions->hold(b);
        row->addWidget(b);
    }
    row->addStretch(1);
    return cell;
}

// Draws one language and type pair. The counts and the percentage are both taken from the answer,
// not worked out from each other: translated 5, total 12 and percent 41 show as "5/12 · 41%".
QWidget *TranslationsPage::_coverageCell(const QString &code, const QString &type) const
{
    const json::value &cov =
        member(member(member(*_data, "coverage"), code.toStdString()), type.toStdString());
    const qint64 total = asInt(member(cov, "total")).value_or(0);
    auto *cell = new QWidget;
    cell->setObjectName(u"coverage_"_s + code + u'_' + type);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 4, 8, 4);
    column->setSpacing(2);
    // With nothing to translate a percentage would say nothing, so a dash stands in for the bar.
    if (total == 0) {
        auto *dash = trPlain(u"—"_s, false, false, AppColor::secondary);
        dash->setObjectName(u"coverageText"_s);
        column->addWidget(dash);
        return cell;
    }
    // QProgressBar ignores a value outside its range, so 104 would leave the bar unfilled;
    // clamped, it shows 100.
    const qint64 percent = std::clamp<qint64>(asInt(member(cov, "percent")).value_or(0), 0, 100);
    const qint64 translated = asInt(member(cov, "translated")).value_or(0);
    auto *bar = new QProgressBar;
    bar->setObjectName(u"coverageBar"_s);
    bar->setRange(0, 100);
    bar->setValue(int(percent));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(u"QProgressBar { background: #E9ECEF; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %1; border-radius: 3px; }"_s.arg(
                           (percent >= 100 ? AppColor::success : kTranslationsTeal).name()));
    column->addWidget(bar);
    auto *text = trPlain(QString::number(translated) + u'/' + QString::number(total) + u" · "_s +
                             QString::number(percent) + u'%',
                         false, true, AppColor::secondary);
    text->setObjectName(u"coverageText"_s);
    text->setWordWrap(false);
    column->addWidget(text);
    return cell;
}

// One row per language, one column per type, and a last column for the AI buttons. Header and
// cells follow the order of translationTypes(), so a new type there gets its column here.
QWidget *TranslationsPage::_statsCard()
{
    QStringList codes, types;
    for (const json::object &lang : asList(member(*_data, "languages")))
        codes << fieldText(lang, "code");
    for (const TranslationType &tt : translationTypes())
        types << tt.key;
    QList<WebCol> cols{{trText("admin.app.common.language", "Ngôn ngữ"), 3}};
    for (const TranslationType &tt : translationTypes())
        cols.append({trText(tt.labelKey, tt.fallback), 3});
    cols.append({QString(), 3});
    QList<WebRow> rows;
    for (const json::object &lang : asList(member(*_data, "languages"))) {
        const QString code = fieldText(lang, "code");
        WebRow row{
            WebCell::plain(fieldText(lang, "name") + u" ("_s + code + u')', {}, QFont::Bold)};
        for (const QString &type : types)
            row.append(WebCell::widget(_coverageCell(code, type)));
        // People who may not manage get an empty cell, so that each row has as many cells as there
        // are columns.
        row.append(_canManage() ? WebCell::widget(_aiButtons({code}, types, u"lang_"_s + code))
                                : WebCell());
        rows.append(row);
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"coverageTable"_s);
    column->addWidget(table);
    auto *progress = new QWidget;
    // An empty place under the table that _refreshProgress fills and empties without redrawing the
    // page.
    _progressLayout = new QVBoxLayout(progress);
    _progressLayout->setContentsMargins(16, 0, 16, 12);
    column->addWidget(progress);
    QList<QWidget *> actions;
    if (_canManage())
        actions << _aiButtons(codes, types, u"all"_s);
    return new WebCard(
        body, {.title = trText("admin.app.translations.thong_ke_ban_dich", "Thống kê bản dịch"),
               .icon = EngineGlyph::chartPie,
               .accent = kTranslationsTeal,
               .actions = actions,
               .padding = {}});
}

// Builds the type tabs, the language picker, the table of editors and, for managers, the AI and
// save buttons. A tab swaps only the table and the AI buttons in place, while a change of language
// redraws the whole view.
QWidget *TranslationsPage::_editorCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    for (const TranslationType &tt : translationTypes()) {
        auto *b = new QPushButton(trText(tt.labelKey, tt.fallback));
        b->setObjectName(u"typeTab_"_s + tt.key);
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(trTabStyle(tt.key == _type));
        const QString key = tt.key;
        // Typed text survives the switch because the editors have already written it to _ctrls,
        // from which the new table is filled.
        connect(b, &QPushButton::clicked, this, [this, key, body] {
            _type = key;
            for (const TranslationType &other : translationTypes())
                if (auto *tab = body->findChild<QPushButton *>(u"typeTab_"_s + other.key))
                    tab->setStyleSheet(trTabStyle(other.key == _type));
            if (_tableLayout) {
                if (_table) {
                    // deleteLater waits for the event loop; without hiding it, the old table would
                    // show beside the new one until then.
                    _table->hide();
                    _table->deleteLater();
                }
                _table = _typeTable();
                _tableLayout->addWidget(_table);
            }
            // The AI buttons carry their type in their handlers, so they are replaced along with
            // the table. People who may not manage have no such row, and the search finds nothing.
            if (auto *old = body->findChild<QWidget *>(u"editorAi"_s)) {
                auto *parentLayout = old->parentWidget()->layout();
                auto *fresh = _aiButtons({_locale.value_or(QString())}, {_type}, u"editor"_s);
                // _aiButtons names only the buttons inside, so the row needs its name again for
                // the next switch to find it.
                fresh->setObjectName(u"editorAi"_s);
                // The layout hands back the old row's item, which is ours to delete; the old row
                // goes later, unnamed now so that a quick second switch finds the new one.
                if (QLayoutItem *replaced = parentLayout->replaceWidget(old, fresh)) {
                    delete replaced;
                    old->setObjectName({});
                    old->deleteLater();
                } else {
                    // Not placed in the layout, the new row has no parent that would delete it.
                    delete fresh;
                }
            }
        });
        tabs->addWidget(b);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    FormDropdown<QString>::Options options;
    for (const json::object &lang : asList(member(*_data, "languages"))) {
        const QString code = fieldText(lang, "code");
        options.append({code, _localeLabel(code)});
    }
    auto *picker = formDropdown<QString>(_locale, options, [this](std::optional<QString> v) {
        // Runs on its own, tied to the page's lifetime. Dropping the choice passes an empty code,
        // on which _pickLocale returns at once.
        runDetached(_pickLocale(v.value_or(QString())), {}, &_life);
    });
    picker->setObjectName(u"localePicker"_s);
    auto *pickRow = new QWidget;
    auto *pickLayout = new QHBoxLayout(pickRow);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    pickLayout->addWidget(formField(trText("admin.app.common.language", "Ngôn ngữ"), picker), 1);
    // The same condition guards the save button below; others see the texts in read-only editors.
    if (_canManage() && _locale) {
        auto *ai = _aiButtons({*_locale}, {_type}, u"editor"_s);
        ai->setObjectName(u"editorAi"_s);
        pickLayout->addWidget(ai, 1, Qt::AlignBottom);
    }
    column->addWidget(pickRow);

    if (_locale) {
        auto *holder = new QWidget;
        _tableLayout = new QVBoxLayout(holder);
        _tableLayout->setContentsMargins(0, 0, 0, 0);
        _table = _typeTable();
        _tableLayout->addWidget(_table);
        column->addWidget(holder);
    }
    if (_canManage() && _locale) {
        _saveButton =
            new WebButton(t(u"admin.app.translations.luu_ban_dich"_s, u"Lưu bản dịch {p1}"_s,
                            {{u"p1"_s, toJson(_localeLabel(*_locale))}}),
                          [this] { _actions->run([this] { return _save(); }); },
                          {.icon = Glyph::floppyDisk, .color = AppColor::success});
        _saveButton->setObjectName(u"saveTranslationsButton"_s);
        _actions->hold(_saveButton);
        auto *row = new QHBoxLayout;
        row->addWidget(_saveButton);
        row->addStretch(1);
        column->addLayout(row);
    }
    return new WebCard(body, {.title = trText("admin.app.translations.noi_dung_theo_ngon_ngu",
                                              "Nội dung theo ngôn ngữ"),
                              .icon = EngineGlyph::penToSquare,
                              .accent = AppColor::primary});
}

// Makes the editor for one key of _ctrls. The text is set before the signal is connected, so
// building an editor never writes back to _ctrls.
QWidget *TranslationsPage::_editor(const QString &key, const QString &label, bool multiLine)
{
    const QString hint = trText("admin.app.translations.chua_dich", "(chưa dịch)");
    QWidget *editor;
    if (multiLine) {
        auto *edit = new TrDescriptionEdit(_ctrls.value(key));
        edit->setPlaceholderText(hint);
        // Tab moves on to the next field, as it does in the one-line editors, and does not put a
        // tab character into the text.
        edit->setTabChangesFocus(true);
        edit->setReadOnly(!_canManage());
        // This signal carries no text, so the box is asked for it. The connection ends with the
        // box itself.
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, key, edit] { _ctrls[key] = edit->toPlainText(); });
        editor = edit;
    } else {
        auto *edit = new QLineEdit(_ctrls.value(key));
        edit->setPlaceholderText(hint);
        edit->setReadOnly(!_canManage());
        connect(edit, &QLineEdit::textChanged, this,
                [this, key](const QString &text) { _ctrls[key] = text; });
        editor = edit;
    }
    editor->setObjectName(u"ed_"_s + key);
    editor->setAccessibleName(label);
    return editor;
}

// Builds the table for the open type. Its editor keys must match those of _fill: an editor with
// another key would start empty, and _save, which walks _ctrlKeys, would not send its text.
QWidget *TranslationsPage::_typeTable()
{
    QList<WebRow> rows;
    QList<WebCol> cols;
    QString empty;
    if (_type == u"facilities") {
        cols = {{trText("admin.app.translations.tien_nghi_mac_dinh", "Tiện nghi (mặc định)"), 4},
                {trText("admin.app.translations.nhan_tuy_chinh", "Nhãn tùy chỉnh"), 6}};
        for (const json::object &f : asList(member(*_data, "facilities"))) {
            const QString key = fieldText(f, "key");
            rows.append({WebCell::widget(trSource(fieldText(f, "label"), {})),
                         WebCell::widget(_editor(u"fac|"_s + key, fieldText(f, "label"), false))});
        }
        empty = trText("admin.app.translations.chua_bat_tien_nghi_nao_bat_o_muc",
                       "Chưa bật tiện nghi nào — bật ở mục Đặt phòng trực tuyến › Tiện nghi.");
    } else {
        // Any type other than facilities and room types is drawn from the add-on services.
        const bool roomTypes = _type == u"room_types";
        cols = {{roomTypes ? trText("admin.app.translations.loai_phong_goc", "Loại phòng (gốc)")
                           : trText("admin.app.translations.dich_vu_goc", "Dịch vụ (gốc)"),
                 3},
                {trText("admin.app.common.ten", "Tên"), 3},
                {trText("admin.app.common.mo_ta", "Mô tả"), 4}};
        const QString prefix = roomTypes ? u"rt|"_s : u"sv|"_s;
        const QString nameHeading = trText("admin.app.common.ten", "Tên");
        const QString descriptionHeading = trText("admin.app.common.mo_ta", "Mô tả");
        for (const json::object &item :
             asList(member(*_data, roomTypes ? "room_types" : "addons"))) {
            const QString id = fieldText(item, "id");
            const QString source = fieldText(item, "name");
            rows.append({WebCell::widget(trSource(source, fieldText(item, "description"))),
                         WebCell::widget(_editor(prefix + id + u"|name"_s,
                                                 source + u" — "_s + nameHeading, false)),
                         WebCell::widget(_editor(prefix + id + u"|description"_s,
                                                 source + u" — "_s + descriptionHeading, true))});
        }
        empty = roomTypes
                    ? trText("admin.app.common.chua_co_loai_phong_nao", "Chưa có loại phòng nào.")
                    : trText("admin.app.translations.chua_co_dich_vu_bo_sung_nao",
                             "Chưa có dịch vụ bổ sung nào.");
    }
    auto *table = new WebTable(cols, std::move(rows), {.emptyText = empty});
    table->setObjectName(u"editorTable_"_s + _type);
    return table;
}
