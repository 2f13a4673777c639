/*
 * Builds a page that shows an entry's icon, label and a note that the function is on the web,
 * inside a card in a scroll area. The constructor sets up an outer layout once, and `_build` fills
 * it, running again whenever `AppI18n` signals a change. Only an entry with an address gets the
 * button, which leads to `_open`.
 */
#include "shell/web_link_page.h"

#include "core/base/i18n.h"
#include "core/desktop/url_open.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor grey = AppColor::secondary;

// The page's texts: centred, wrapping.
LabelLook centredLook(const QString &name, const QString &style = {})
{
    return {.name = name, .wrap = true, .style = style, .align = Qt::AlignCenter};
}

} // namespace

WebLinkPage::WebLinkPage(MenuNode node, QWidget *parent) : QWidget(parent), _node(std::move(node))
{
    setObjectName(u"webLinkPage"_s);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has to exist before `_build`, which adds its scroll area through
    // `layout()`.
    layout->setContentsMargins(0, 0, 0, 0);
    _build();
    connect(&AppI18n::instance(), &AppI18n::changed, this, &WebLinkPage::_build);
}

void WebLinkPage::_build()
{
    // On a rebuild the old body is hidden at once, since `deleteLater` keeps it alive until
    // control returns to the event loop and it would otherwise share the layout with the new one.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(new PageHeader(_node.label));

    auto *inner = new QWidget;
    auto *centre = new QVBoxLayout(inner);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    auto *icon = new QLabel;
    icon->setObjectName(u"webLinkIcon"_s);
    icon->setPixmap(faIcon(_node.icon(), grey).pixmap(40, 40));
    icon->setAlignment(Qt::AlignCenter);
    centre->addWidget(icon);
    centre->addSpacing(14);
    centre->addWidget(kitLabel(_node.label, 18, {}, QFont::Medium, centredLook(u"webLinkTitle"_s)));
    centre->addSpacing(6);
    centre->addWidget(
        plainTextLabel(t(u"admin.app.web_link.not_in_app"_s,
                         u"Chức năng này chưa có trong app, đang dùng được trên web."_s),
                       {}, centredLook(u"webLinkNote"_s, colorSheet(AppColor::secondary))));
    centre->addSpacing(18);
    if (_node.url) {
        auto *open = new WebButton(
            t(u"admin.app.common.open_web"_s, u"Mở trên web"_s), [this] { _open(); },
            {.icon = glyphForName(u"external-link-alt").value_or(0), .color = AppColor::primary});
        open->setObjectName(u"openWebButton"_s);
        centre->addWidget(open, 0, Qt::AlignCenter);
    }
    auto *card = new WebCard(inner, {.accent = AppColor::info});
    card->setObjectName(u"webLinkCard"_s);
    column->addWidget(card);
    column->addStretch(1);

    QScrollArea *scroll = pageScroll(content);
    layout()->addWidget(scroll);
    // Remembered so that the next `_build` can retire it.
    _body = scroll;
}

void WebLinkPage::_open()
{
    // `_open` is public, so it can be called for an entry that got no button; the address must be
    // present before it is dereferenced below.
    if (!_node.url)
        return;
    openWebAddress(this, *_node.url,
                   t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s));
}
