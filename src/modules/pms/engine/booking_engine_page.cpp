/*
 * Runs the booking engine page: it loads the answer, shows the tab bar with the open tab, and
 * carries out the saves. Each load fills _form and _facilities and then builds the whole tab view
 * anew; edits survive this because they live in the page, not in the widgets, and _loaded tells
 * which of them to keep. Saves pass through _actions to _run, which notes what was stored, reports
 * it and loads again. _refreshHeader and _refreshBusy bring the buttons in line after a load, a
 * tab switch or a change of the busy state.
 */
#include "modules/pms/engine/booking_engine_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_engine_hosted_tabs.h"
#include "modules/pms/engine/engine_glyphs.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kEngineTeal = argb(0xFF20C997);
const QString kEngineTranslationsRoute = u"admin/pms/booking-engine/translations"_s;

struct EngineTabEntry {
    // Also part of the button's object name, by which _selectTab finds it, and the value _showTab
    // chooses the content by.
    const char *key;
    const char *labelKey;
    // Holds Vietnamese text, so it is read as UTF-8, while the two keys above are plain Latin-1.
    const char *fallback;
    char32_t icon;
};

const EngineTabEntry kEngineTabs[] = {
    {"settings", "admin.app.booking_engine.thong_tin_quy_tac", "Thông tin & quy tắc",
     EngineGlyph::sliders},
    {"facilities", "admin.app.booking_engine.tien_nghi", "Tiện nghi", EngineGlyph::listCheck},
    {"addons", "admin.app.booking_engine.dich_vu_them", "Dịch vụ thêm", EngineGlyph::conciergeBell},
    {"photos", "admin.app.booking_engine.anh_logo_anh_bia", "Ảnh, logo & ảnh bìa",
     EngineGlyph::images},
    {"promotions", "admin.app.booking_engine.khuyen_mai", "Khuyến mãi", EngineGlyph::tag},
    {"currency", "admin.app.booking_engine.ngon_ngu_tien_te", "Ngôn ngữ & tiền tệ",
     EngineGlyph::globe},
    {"translations", "admin.app.booking_engine.ban_dich", "Bản dịch", EngineGlyph::language},
};

QString engineTabStyle(bool open);

QPushButton *engineTabButton(const QString &label, char32_t icon, bool open)
{
    // "&" in a label is text, not a keyboard mnemonic.
    auto *b = new QPushButton(literalCaption(label));
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setCheckable(true);
    b->setChecked(open);
    // The icon is drawn in a fixed colour that the style sheet does not change, so _selectTab has
    // to make it again when the open tab changes.
    const QColor colour = open ? AppColor::text : AppColor::primary;
    b->setIcon(faIcon(icon, colour));
    b->setIconSize(QSize(15, 15));
    b->setStyleSheet(engineTabStyle(open));
    return b;
}

// The look depends on `open`, not on the button's checked state, so a tab switch must set the
// sheet again on each button.
QString engineTabStyle(bool open)
{
    return (open ? u"QPushButton { background: white; color: %1; border: 1px solid "
                   "%2; border-bottom: none; border-top-left-radius: 4px; "
                   "border-top-right-radius: 4px; padding: 10px 16px; }"_s.arg(
                       AppColor::text.name(), AppColor::border.name())
                 : u"QPushButton { background: transparent; color: %1; border: "
                   "none; padding: 10px 16px; }"_s.arg(AppColor::primary.name()));
}

} // namespace

BookingEnginePage::BookingEnginePage(ModuleContext ctx, QString key, GoToRoute goToRoute,
                                     PmsRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _goToRoute(std::move(goToRoute)),
      _repo(&repo), _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"bookingEnginePage"_s);
    connect(_actions, &ActionRunner::busyChanged, this, [this] { _refreshBusy(); });
    // Gives the text inputs an empty entry before the first answer is there.
    for (const QString &k : engineTextKeys())
        _form.texts.insert(k, QString());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);

    _previewButton =
        new WebButton(t(u"admin.app.booking_engine.xem_thu"_s, u"Xem thử"_s),
                      [this] { _openPreview(); }, {.icon = Glyph::eye, .color = kEngineTeal});
    _previewButton->setObjectName(u"previewButton"_s);
    _headerSave = _saveSettingsButton();
    _headerSave->setObjectName(u"headerSaveButton"_s);
    column->addWidget(new PageHeader(
        t(u"admin.app.booking_engine.dat_phong_truc_tuyen"_s, u"Đặt phòng trực tuyến"_s),
        {_previewButton, _headerSave}));

    // Every load after the first refills only what a person has not changed since, or what it
    // shows as saved.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->bookingEngine(), [this](const json::object &data) {
                // The order matters: the form, the facility choice and _data must all be in place
                // before _tabsView() builds the widgets that read them.
                _form.fill(data, _loaded);
                const QStringList chosen = engineChosenFacilities(data);
                // Compared without regard to tick order; ticks changed since the last load stay
                // unless the answer shows them as saved.
                if (!_loaded.keeps(u"facilities"_s, engineChoice(_facilities),
                                   engineChoice(chosen)))
                    _facilities = chosen;
                _data = data;
                return _tabsView();
            });
        },
        {.spinnerView = [] { return loadingSpinnerRow(40); }});
    connect(_frame, &AnswerFrame::settled, this, [this] { _refreshHeader(); });
    column->addWidget(_frame);
    column->addStretch(1);
    outer->addWidget(pageScroll(content));

    // _data is still empty here, so this hides both header buttons until an answer has settled.
    _refreshHeader();
    _frame->reload();
}

BookingEnginePage::~BookingEnginePage()
{
    // Ends the watch that a waiting _run holds, so that it stops instead of touching a destroyed
    // page.
    _life.end();
}

bool BookingEnginePage::saving() const
{
    return _actions->busy();
}

bool BookingEnginePage::_canManage() const
{
    return _ctx.can(u"pms.booking_engine.manage"_s);
}

QCoro::Task<> BookingEnginePage::_load()
{
    return _frame->load();
}

// A coroutine, so the arguments are taken by value: references could dangle once it is suspended.
// If the action throws, nothing below runs, so the edits are not noted as stored and no success is
// shown.
QCoro::Task<> BookingEnginePage::_run(QCoro::Task<json::value> action, QString success,
                                      QHash<QString, QVariant> stored)
{
    // Taken before the wait, as the page may be closed during it; no member may be used after the
    // wait until this has been checked.
    auto alive = _life.watch();
    co_await std::move(action);
    if (alive.expired())
        co_return;
    // Must come before the reload: fill() needs to know what was stored to tell a saved input from
    // one edited since.
    _loaded.saved(stored);
    showSnack(this, success);
    co_await _load();
}

void BookingEnginePage::_openPreview()
{
    const QString url = _data ? fieldText(*_data, "preview_url") : QString();
    // Without a loaded answer or an address in it the click does nothing.
    if (url.isEmpty())
        return;
    openWebAddress(this, url,
                   t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s),
                   true);
}

QWidget *BookingEnginePage::_tabsView()
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_tabBar());
    auto *holder = new QWidget;
    _contentLayout = new QVBoxLayout(holder);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    // May still point into the view of an earlier load; without the reset _showTab would hide and
    // delete that widget.
    _content = nullptr;
    column->addWidget(holder);
    // _tab outlives the view, so a reload after a save opens the same tab again.
    _showTab(_tab);
    return view;
}

QWidget *BookingEnginePage::_tabBar()
{
    // The entries wrap onto a second line where the window is too narrow for them all.
    auto *row = new QWidget;
    row->setObjectName(u"engineTabBar"_s);
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(
        u"QWidget#engineTabBar { border-bottom: 1px solid %1; }"_s.arg(AppColor::border.name()));
    auto *layout = new FlowLayout(0, 0, row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const EngineTabEntry &e : kEngineTabs) {
        const QString key = QString::fromLatin1(e.key);
        auto *b = engineTabButton(t(QString::fromLatin1(e.labelKey), QString::fromUtf8(e.fallback)),
                                  e.icon, key == _tab);
        b->setObjectName(u"tab_"_s + key);
        connect(b, &QPushButton::clicked, this, [this, key] { _selectTab(key); });
        layout->addWidget(b);
    }
    return row;
}

void BookingEnginePage::_selectTab(const QString &tab)
{
    // Translations is a page of its own, so it never becomes the open tab and the previous one
    // stays marked.
    if (tab != u"translations")
        _tab = tab;
    // A click has already toggled the checkable button, so all are set again from _tab, even for
    // translations. With settings open, a click on translations leaves that button checked until
    // this loop clears it.
    if (QWidget *view = _frame->content())
        for (const EngineTabEntry &e : kEngineTabs)
            if (auto *b = view->findChild<QPushButton *>(u"tab_"_s + QString::fromLatin1(e.key))) {
                const bool open = QString::fromLatin1(e.key) == _tab;
                b->setChecked(open);
                b->setIcon(faIcon(e.icon, open ? AppColor::text : AppColor::primary));
                b->setStyleSheet(engineTabStyle(open));
            }
    if (tab == u"translations") {
        if (_goToRoute)
            _goToRoute(kEngineTranslationsRoute);
        return;
    }
    // Also runs for the tab already open, which is then built anew.
    _showTab(_tab);
    _refreshHeader();
}

void BookingEnginePage::_showTab(const QString &tab)
{
    if (!_contentLayout)
        return;
    if (_content) {
        // Hidden at once, because deleteLater only removes it when control is back in the event
        // loop.
        _content->hide();
        _content->deleteLater();
    }
    // The tab builders append to these lists, so they are emptied first; otherwise the refreshes
    // would still go over the widgets of the tab being left.
    _saveButtons.clear();
    _facilityRows.clear();
    _groupButtons.clear();
    if (tab == u"settings")
        _content = _settingsTab();
    else if (tab == u"facilities")
        _content = _facilitiesTab();
    else if (tab == u"addons")
        _content = _addonsTab();
    else
        _content = makeBookingEngineHostedTab(tab, *_repo, _canManage());
    // Covers a null from the hosted tabs, so the lines below have a widget to name and add.
    if (!_content)
        _content = new QWidget;
    _content->setObjectName(u"tabContent_"_s + tab);
    _contentLayout->addWidget(_content);
    // A tab opened while a save is running must show its new buttons as busy straight away.
    _refreshBusy();
}

void BookingEnginePage::_refreshHeader()
{
    _previewButton->setVisible(_data && !fieldText(*_data, "preview_url").isEmpty());
    // The header's save belongs to the settings tab; the facilities tab brings its own button.
    _headerSave->setVisible(_data && _tab == u"settings" && _canManage());
}

void BookingEnginePage::_refreshBusy()
{
    // A copy, so adding the header's button does not make _saveButtons grow with each call.
    QList<QPointer<WebButton>> buttons = _saveButtons;
    buttons << _headerSave;
    for (const QPointer<WebButton> &b : buttons)
        if (b) {
            b->setBusy(saving(), t(u"admin.app.common.dang_luu"_s, u"Đang lưu..."_s));
            _actions->hold(b);
        }
}
