/*
 * Builds a tab of two cards, one for the default and offered currencies and languages and one for
 * exchange rates, out of the settings object that the repository answers with. The answer of a
 * load or a write goes through _fill, which merges it into the member fields and keeps the object
 * in _data. _view then makes new widgets from those fields, and edits in the widgets write back to
 * them. A save snapshots the fields, sends its request through the action runner and ends in _run,
 * which marks the snapshot as saved before it fills and redraws. Coroutines that touch the tab
 * after a wait take a watch on _life first, since the tab can be closed meanwhile.
 */
#include "modules/pms/engine/booking_currency_tab.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/booking_engine_form.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/engine_glyphs.h"
#include "modules/pms/engine/promotions_parts.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Width of one whole rate item: prefix, input and currency code together. Items of equal width
// line up in columns when the flow layout wraps them.
constexpr int kCurrencyRateWidth = 250;

QString currencyText(const char *key, const char *fallback, const TParams &params = {})
{
    // The fallback holds Vietnamese text, so it must be read as UTF-8; the keys are plain ASCII,
    // for which Latin-1 is enough.
    return t(u"admin.app.booking_currency."_s + QString::fromLatin1(key),
             QString::fromUtf8(fallback), params);
}

QStringList currencyCodes(const json::value &v)
{
    QStringList out;
    // Anything but an array, a missing field included, gives an empty list. Order and duplicates
    // are kept as they come.
    if (const auto *list = v.if_array())
        for (const json::value &e : *list)
            out << asStr(e);
    return out;
}

QLabel *currencyNote(const QString &text, bool small = false)
{
    auto *label = new QLabel(text);
    // Plain text keeps Qt from guessing that a translated string is rich text and reading it as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(small ? u"color: %1; font-size: 12px;"_s.arg(AppColor::secondary.name())
                               : colorSheet(AppColor::secondary));
    return label;
}

QLabel *currencyHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(14, QFont::Bold));
    return label;
}

// A rate as typed: blanks at the ends dropped and "," read as the decimal point.
std::optional<double> currencyRate(const QString &text)
{
    QString t = text.trimmed();
    // Replaces every comma, so "0,00004" is parsed as "0.00004". An empty result means that the
    // text is no number, which _saveRates reports to the user.
    t.replace(u',', u'.');
    return promoDecimal(t);
}

} // namespace

// The runner is made before _frame exists. That works because its callback captures only the tab
// and _load reads _frame when it is called, so the frame has to be set before any action runs.
BookingCurrencyTab::BookingCurrencyTab(PmsRepository &repo, bool canManage, QWidget *parent)
    : QWidget(parent), _repo(&repo), _canManage(canManage),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"bookingCurrencyTab"_s);
    connect(_actions, &ActionRunner::busyChanged, this, [this] { _refreshBusy(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // A load's answer fills the tab once, as it comes; a write's answer fills it and draws it
    // again.
    _frame = new AnswerFrame(
        [this] {
            // The frame may call the inner function again for the same answer, as for the redraw
            // in _run. By then _fill has taken in a newer answer, and filling from the load's old
            // one would undo it, so the flag lets the fill happen on the first call alone. It sits
            // behind a shared pointer so that copies of the function share it; a new load makes a
            // new flag.
            return answerShown(
                _repo->bookingCurrency(),
                [this, fresh = std::make_shared<bool>(true)](const json::object &answer) {
                    if (std::exchange(*fresh, false))
                        _fill(answer);
                    return _view();
                });
        },
        {.spinnerView = [] { return loadingSpinnerRow(40); }});
    column->addWidget(_frame);
    // Starts the first load. _data is empty until its answer is filled in, and the cards
    // dereference _data, so they must not be built before that.
    _frame->reload();
}

BookingCurrencyTab::~BookingCurrencyTab()
{
    // Runs before the members and child widgets are destroyed, so a coroutine that resumes later
    // finds its watch expired and leaves the tab alone.
    _life.end();
}

bool BookingCurrencyTab::busy() const
{
    return _actions->busy();
}

void BookingCurrencyTab::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<> BookingCurrencyTab::_load()
{
    return _frame->load();
}

// Merges an answer into the fields and keeps what was edited but not saved. Say the stored default
// is VND, a person picks USD and then saves only the rates: the answer still says VND, yet the
// drop-down stays on USD.
void BookingCurrencyTab::_fill(json::object answer)
{
    _loaded.refill(u"default_currency"_s, _defaultCurrency,
                   asStr(member(answer, "default_currency")));
    _loaded.refill(u"default_language"_s, _defaultLanguage,
                   asStr(member(answer, "default_language")));
    const QStringList currencies = currencyCodes(member(answer, "supported_currencies"));
    // The lists are compared in the form engineChoice gives them, and _settingsValues has to use
    // the same form and the same keys. If the two differed, a list that was just saved would not
    // be recognised as saved.
    if (!_loaded.keeps(u"supported_currencies"_s, engineChoice(_supportedCurrencies),
                       engineChoice(currencies)))
        _supportedCurrencies = currencies;
    const QStringList languages = currencyCodes(member(answer, "supported_languages"));
    if (!_loaded.keeps(u"supported_languages"_s, engineChoice(_supportedLanguages),
                       engineChoice(languages)))
        _supportedLanguages = languages;
    // Rates follow the base and the currencies of the answer, not the fields, which may hold
    // unsaved choices. A currency that was just ticked therefore gets its rate input only after
    // the settings are saved.
    const QString base = asStr(member(answer, "default_currency"));
    const json::object rates = photoMap(member(answer, "rates"));
    // The old texts are set aside before the list is rebuilt, so a typed rate is found again by
    // its code even when the order or the set of currencies has changed.
    const QList<std::pair<QString, QString>> typed = _rateTexts;
    _rateTexts.clear();
    for (const QString &code : currencies) {
        // The base needs no rate into itself. With base VND and the currencies VND, USD and EUR,
        // the list ends up with USD and EUR, under the keys "rate/USD" and "rate/EUR".
        if (code == base)
            continue;
        const QString stored = asStr(member(rates, code.toStdString()));
        const auto shown = std::find_if(typed.cbegin(), typed.cend(),
                                        [&code](const auto &rate) { return rate.first == code; });
        // A currency that had no input before starts with the stored text; the others start with
        // the text on screen, and refill then decides whether the stored one replaces it.
        QString text = shown == typed.cend() ? stored : shown->second;
        _loaded.refill(u"rate/"_s + code, text, stored);
        _rateTexts.append({code, text});
    }
    // Must stay last, since the answer is moved from here and all the reads above need it whole.
    // The cards and _refreshBusy look into _data afterwards.
    _data = std::move(answer);
}

// Carries out one write and takes in its answer. The parameters are values because they must live
// in the coroutine across the wait. When the write throws, everything after the wait is skipped:
// the edits stay unsaved on screen and the error goes on to the caller.
QCoro::Task<> BookingCurrencyTab::_run(Write action, QString doneText,
                                       QHash<QString, QVariant> stored)
{
    auto alive = _life.watch();
    QCoro::Task<json::object> task = action();
    json::object answer = co_await std::move(task);
    // A write that ends after the tab closed shows nothing.
    if (alive.expired())
        co_return;
    // Has to come before _fill. Once the sent values count as saved, the answer may replace them;
    // the other way round they would still look like unsaved edits, and the server's form of them
    // would be held back.
    _loaded.saved(stored);
    _fill(std::move(answer));
    // Builds both cards anew from the fields, so the inputs and buttons of the former view are
    // replaced.
    _frame->redraw();
    showSnack(this, doneText);
}

QHash<QString, QVariant> BookingCurrencyTab::_settingsValues() const
{
    // Keys and value forms mirror those in _fill, which compares against them; a change on one
    // side needs the same change on the other.
    return {{u"default_currency"_s, _defaultCurrency},
            {u"default_language"_s, _defaultLanguage},
            {u"supported_currencies"_s, engineChoice(_supportedCurrencies)},
            {u"supported_languages"_s, engineChoice(_supportedLanguages)}};
}

QHash<QString, QVariant> BookingCurrencyTab::_rateValues() const
{
    QHash<QString, QVariant> values;
    // Takes the texts just as typed, neither trimmed nor parsed, because _fill compares the raw
    // texts under these keys.
    for (const auto &[code, text] : _rateTexts)
        values.insert(u"rate/"_s + code, text);
    return values;
}

// Brings the buttons in line with the runner. The pointers are null before the first view and for
// a user without the permission, hence the checks. Saving rates needs at least one rate input;
// fetching also needs the answer to say that the rate service is available.
void BookingCurrencyTab::_refreshBusy()
{
    // Counts the inputs drawn by _ratesCard, so the result is right only once that card has been
    // built.
    const bool hasRates = !_rateFields.isEmpty();
    const bool api = _data && isJsonTrue(member(*_data, "rates_api_available"));
    if (_saveButton)
        _saveButton->setBusy(busy(), commonText("dang_luu", "Đang lưu..."));
    if (_saveRatesButton) {
        _saveRatesButton->setBusy(busy());
        _saveRatesButton->setEnabled(!busy() && hasRates);
    }
    if (_fetchButton) {
        _fetchButton->setBusy(busy());
        _fetchButton->setEnabled(!busy() && hasRates && api);
    }
}

QWidget *BookingCurrencyTab::_view()
{
    // _ratesCard appends to this list. Without the clearing, entries of the former view would stay
    // and _saveRates would go through them as well.
    _rateFields.clear();
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_settingsCard());
    column->addWidget(_ratesCard());
    // Comes after both cards, because a redraw from _run happens inside an action and the new
    // buttons have to show the busy state at once.
    _refreshBusy();
    return view;
}

QWidget *BookingCurrencyTab::_settingsCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The choices come from the answer too. A currency has its code for a label, while languages
    // arrive as an object that maps code to name; if that is no object, the language list is
    // empty.
    const QStringList all = currencyCodes(member(*_data, "all_currencies"));
    QList<std::pair<QString, QString>> currencies;
    for (const QString &c : all)
        currencies.append({c, c});
    QList<std::pair<QString, QString>> languages;
    if (const auto *names = member(*_data, "all_languages").if_object())
        for (const auto &e : *names)
            languages.append({toQString(e.key()), asStr(e.value())});
    // Without the permission a choice changes nothing: the drop-down shows the stored value.
    auto *currency =
        formDropdown<QString>(_defaultCurrency, currencies, [this](std::optional<QString> v) {
            // An empty choice is ignored, so the default keeps its last value and cannot be
            // cleared from here.
            if (_canManage && v)
                _defaultCurrency = *v;
        });
    currency->setObjectName(u"defaultCurrency"_s);
    currency->setEnabled(_canManage);
    auto *language =
        formDropdown<QString>(_defaultLanguage, languages, [this](std::optional<QString> v) {
            if (_canManage && v)
                _defaultLanguage = *v;
        });
    language->setObjectName(u"defaultLanguage"_s);
    language->setEnabled(_canManage);
    column->addWidget(
        formRow({formField(currencyText("tien_te_mac_dinh", "Tiền tệ mặc định"), currency),
                 formField(currencyText("ngon_ngu_mac_dinh", "Ngôn ngữ mặc định"), language)}));

    // Makes the chips of one list. They change the list through the pointer long after this
    // function has returned, so it must point to a member and not to a local.
    auto chips = [this](const QList<std::pair<QString, QString>> &entries, QStringList *set,
                        const QString &prefix) {
        auto *holder = new QWidget;
        auto *flow = new FlowLayout(6, 4, holder);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto &[code, label] : entries) {
            // The toggle needs the chip, but the chip takes the toggle in its constructor. The
            // shared slot is captured empty and filled right after. It holds a QPointer, which
            // does not own the chip, so there is no ownership cycle and it turns null when the
            // chip is deleted.
            auto chip = std::make_shared<QPointer<ChoiceChip>>();
            std::function<void()> toggle;
            if (_canManage)
                toggle = [set, code = code, chip] {
                    // Removing drops any duplicates of the code too, so one press is enough to
                    // switch it off. Added codes go to the end, and _save sends them in that
                    // order.
                    if (set->contains(code))
                        set->removeAll(code);
                    else
                        set->append(code);
                    // The look is read back from the list, so chip and list cannot drift apart.
                    if (*chip)
                        (*chip)->setChosen(set->contains(code));
                };
            *chip = new ChoiceChip(label, set->contains(code), toggle);
            (*chip)->setObjectName(prefix + code);
            (*chip)->setEnabled(_canManage);
            flow->addWidget(*chip);
        }
        return holder;
    };
    column->addWidget(currencyHeading(currencyText("tien_te_ho_tro", "Tiền tệ hỗ trợ")));
    column->addWidget(chips(currencies, &_supportedCurrencies, u"currencyChip_"_s));
    column->addWidget(currencyHeading(currencyText("ngon_ngu_ho_tro", "Ngôn ngữ hỗ trợ")));
    column->addWidget(chips(languages, &_supportedLanguages, u"languageChip_"_s));
    column->addWidget(currencyNote(
        currencyText("ngon_ngu_mac_dinh_luon_co",
                     "Ngôn ngữ mặc định luôn được bật. Chưa chọn ngôn ngữ nào thì dùng Tiếng Việt "
                     "+ English."),
        true));
    QList<QWidget *> actions;
    if (_canManage) {
        auto *save = new WebButton(commonText("luu", "Lưu"), [this] { _save(); },
                                   {.icon = Glyph::floppyDisk, .color = AppColor::success});
        save->setObjectName(u"currencySave"_s);
        save->setAccessibleName(save->label());
        // Points to the button of the newest view. Without the permission it stays null and
        // _refreshBusy passes over it.
        _saveButton = save;
        _actions->hold(save);
        actions << save;
    }
    auto *card = new WebCard(
        body, {.title = currencyText("tien_te_ngon_ngu", "Tiền tệ & ngôn ngữ (trang công khai)"),
               .icon = EngineGlyph::globe,
               .actions = actions});
    card->setObjectName(u"currencySettingsCard"_s);
    return card;
}

QWidget *BookingCurrencyTab::_ratesCard()
{
    // The base is the stored one, not the choice in the drop-down, because the rates on hand
    // belong to it. After picking USD without saving, the inputs still read "1 VND =".
    const QString base = asStr(member(*_data, "default_currency"));
    const bool api = isJsonTrue(member(*_data, "rates_api_available"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(currencyNote(currencyText(
        "ty_gia_mo_ta",
        "1 {base} = ? tiền tệ đích. Giá hiển thị cho khách quy đổi theo tỷ giá này; đặt phòng / "
        "đặt món vẫn lưu theo tiền tệ gốc.",
        {{u"base"_s, toJson(base)}})));
    // Empty when the stored settings offer nothing besides the base. No input is drawn then, which
    // also leaves both rate buttons disabled.
    if (_rateTexts.isEmpty()) {
        auto *hint = currencyNote(
            currencyText("chua_co_tien_te_dich",
                         "Chọn thêm tiền tệ hỗ trợ (ngoài tiền tệ gốc) rồi lưu để nhập tỷ giá."));
        hint->setObjectName(u"ratesEmptyHint"_s);
        column->addWidget(hint);
    } else {
        auto *holder = new QWidget;
        auto *flow = new FlowLayout(12, 8, holder);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto &[code, text] : _rateTexts) {
            auto *item = new QWidget;
            item->setFixedWidth(kCurrencyRateWidth);
            auto *row = new QHBoxLayout(item);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            auto *prefix = new QLabel(u"1 "_s + base + u" ="_s);
            prefix->setTextFormat(Qt::PlainText);
            row->addWidget(prefix);
            auto *edit = new QLineEdit(text);
            edit->setObjectName(u"rate_"_s + code);
            edit->setAccessibleName(u"1 "_s + base + u" = "_s + code);
            // Read-only instead of disabled, so that the rate can still be selected and copied.
            edit->setReadOnly(!_canManage);
            // Limits the characters, not the form. The letter e and the minus sign allow small
            // rates such as "2.5e-5", but "1.2.3" or "e-" get through as well, so _saveRates still
            // has to parse the text.
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(u"[0-9.,eE-]*"_s), edit));
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            // Keeps the typed text in the tab, where it outlives the input and fills its successor
            // after a redraw. The code is copied because the loop's reference points into
            // _rateTexts, which _fill clears, and matching by code does not depend on positions.
            connect(edit, &QLineEdit::textChanged, this, [this, code = code](const QString &typed) {
                for (auto &rate : _rateTexts)
                    if (rate.first == code)
                        rate.second = typed;
            });
            row->addWidget(edit, 1);
            auto *unit = new QLabel(code);
            unit->setTextFormat(Qt::PlainText);
            unit->setFont(kitFont(14, QFont::Bold));
            row->addWidget(unit);
            _rateFields.append({code, edit});
            flow->addWidget(item);
        }
        column->addWidget(holder);
    }
    // Shown to managers only, since nobody else has the fetch button whose disabled state it
    // explains.
    if (_canManage && !api) {
        auto *note = currencyNote(
            currencyText("chua_co_api_key", "Lấy qua API cần quản trị nền tảng cấu hình API key tỷ "
                                            "giá (Superadmin → Cài đặt → Tỷ giá)."),
            true);
        note->setObjectName(u"ratesApiNote"_s);
        column->addWidget(note);
    }
    QList<QWidget *> actions;
    if (_canManage) {
        auto *save = new WebButton(currencyText("luu_ty_gia", "Lưu tỷ giá"),
                                   [this] { _saveRates(); }, {.icon = Glyph::floppyDisk});
        save->setObjectName(u"ratesSave"_s);
        save->setAccessibleName(save->label());
        // The question is asked inside the action, so the dialog and the request that follows
        // count as one run under the runner's one-at-a-time rule.
        auto *fetch = new WebButton(currencyText("lay_ty_gia_qua_api", "Lấy tỷ giá qua API"),
                                    [this] { _actions->run([this] { return _fetchRates(); }); },
                                    {.icon = Glyph::rotate, .outlined = true});
        fetch->setObjectName(u"ratesFetch"_s);
        fetch->setAccessibleName(fetch->label());
        _saveRatesButton = save;
        _fetchButton = fetch;
        _actions->hold(save);
        _actions->hold(fetch);
        actions << save << fetch;
    }
    auto *card = new WebCard(
        body, {.title = currencyText("ty_gia_quy_doi", "Tỷ giá quy đổi hiển thị (gốc = {base})",
                                     {{u"base"_s, toJson(base)}}),
               .icon = EngineGlyph::chartPie,
               .accent = AppColor::info,
               .actions = actions});
    card->setObjectName(u"currencyRatesCard"_s);
    return card;
}

void BookingCurrencyTab::_save()
{
    // Both lists start as empty arrays, so a list with nothing chosen is sent as empty and not
    // left out.
    json::object body{{"default_currency", toJson(_defaultCurrency)},
                      {"supported_currencies", json::array()},
                      {"default_language", toJson(_defaultLanguage)},
                      {"supported_languages", json::array()}};
    for (const QString &c : std::as_const(_supportedCurrencies))
        body["supported_currencies"].as_array().push_back(toJson(c));
    for (const QString &l : std::as_const(_supportedLanguages))
        body["supported_languages"].as_array().push_back(toJson(l));
    // The body is copied into the write, so choices made while the request is under way do not
    // change what is sent.
    const Write write = [this, body] { return _repo->saveBookingCurrency(body); };
    const QString done = currencyText("da_luu_cau_hinh", "Đã lưu cấu hình tiền tệ & ngôn ngữ.");
    // The snapshot is taken here, at the press, and so matches the body. _run copies its arguments
    // into its own coroutine, which lets it outlast this function.
    _actions->run(
        [this, write, done, sent = _settingsValues()] { return _run(write, done, sent); });
}

// Reads the inputs on screen and sends all the rates in one request. A blank input is left out,
// and the first bad one stops the save before anything is sent.
void BookingCurrencyTab::_saveRates()
{
    json::object rates;
    for (const auto &[code, edit] : std::as_const(_rateFields)) {
        const QString text = edit ? edit->text().trimmed() : QString();
        if (text.isEmpty())
            continue;
        const std::optional<double> rate = currencyRate(text);
        // "25,5" is read as 25.5 and accepted, while "0", "-3" and a text that is no number are
        // refused with a message that names the currency.
        if (!rate || *rate <= 0) {
            showSnack(this,
                      currencyText("ty_gia_phai_la_so", "Tỷ giá {cur} phải là số lớn hơn 0.",
                                   {{u"cur"_s, toJson(code)}}),
                      {.error = true});
            return;
        }
        rates[code.toStdString()] = *rate;
    }
    const Write write = [this, rates] { return _repo->saveBookingRates(rates); };
    const QString done = currencyText("da_luu_ty_gia", "Đã lưu tỷ giá quy đổi.");
    // The snapshot covers blank texts too, though the request leaves them out, so they also count
    // as saved when the answer comes.
    _actions->run([this, write, done, sent = _rateValues()] { return _run(write, done, sent); });
}

QCoro::Task<> BookingCurrencyTab::_fetchRates()
{
    // Taken before the first wait: the tab can be closed while the question is open, and the check
    // after it must not rely on the tab itself.
    auto alive = _life.watch();
    const QString title = currencyText("lay_ty_gia_qua_api", "Lấy tỷ giá qua API");
    const QString question = currencyText(
        "lay_ty_gia_hoi", "Lấy tỷ giá mới nhất qua API và ghi đè các giá trị hiện tại?");
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // Sends nothing from the tab. The current texts are handed to _run as if saved, which lets the
    // fetched rates replace even unsaved typing, while unsaved choices on the settings card stay.
    const Write write = [this] { return _repo->fetchBookingRates(); };
    const QString done = currencyText("da_lay_ty_gia", "Đã lấy tỷ giá mới nhất.");
    // The rates shown are overwritten, as the question said.
    co_await _run(write, done, _rateValues());
}
