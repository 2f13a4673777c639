/*
 * Builds a page of four tabs and moves data from the repository to the widgets of the tab on show.
 * For the guides and the dashboard, a tab's load function runs a fetch detached through the
 * frame's guard; the fetch stores the answer in the tab's optional and asks for a redraw, and the
 * builder reads that optional, showing a loading text while it is empty. The categories and
 * articles go through list frames, which get a fetch and a table function. Every coroutine here
 * that resumes after a request checks the page's lifetime before it touches a member.
 */
#include "modules/doc/doc_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_card.h"
#include "modules/doc/doc_repository.h"
#include "modules/doc/doc_ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kDocBlue = AppColor::primary;
const QColor kDocGrey = AppColor::secondary;
const QColor kDocGreen = AppColor::success;

// A guide entry's row: pressing it (mouse, Enter or Space) opens the guide.
class DocGuideRow : public QWidget {
public:
    explicit DocGuideRow(std::function<void()> onOpen) : _onOpen(std::move(onOpen))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Acts on release, and only when the pointer is still inside the row, so a press can be
    // cancelled by dragging off before letting go.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            _onOpen();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter are separate key codes, the main one and the keypad's. Other keys go to
        // the base class, which ignores them so that a parent widget can handle them.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space)
            _onOpen();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> _onOpen;
};

// The guide reader: the title, the content as plain text in a scrolling area 640 wide, "Đóng".
class DocGuideDialog : public ScrimDialog {
public:
    // The width 688 is the 640 of the scrolling area plus the left and right margins of 24 each;
    // change one and the others must follow.
    DocGuideDialog(const QString &title, const QString &content, QWidget *parent)
        : ScrimDialog(u"guideDialog"_s, 688, parent)
    {
        setObjectName(u"guideReader"_s);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(24, 20, 24, 16);
        auto *heading = plainLabel(title, kitFont(18, QFont::Bold), panel());
        heading->setObjectName(u"guideTitle"_s);
        column->addWidget(heading);
        auto *body = kitLabel(content, 14);
        body->setObjectName(u"guideContent"_s);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *scroll = new QScrollArea;
        scroll->setObjectName(u"guideScroll"_s);
        scroll->setFrameShape(QFrame::NoFrame);
        // The label takes the width of the viewport, so its word wrap sets the line length and the
        // horizontal bar can stay off. The height may vary from 200 to 520; longer content
        // scrolls.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedWidth(640);
        scroll->setMinimumHeight(200);
        scroll->setMaximumHeight(520);
        scroll->setWidget(body);
        column->addWidget(scroll, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *close = textButton(docText(u"common.dong"_s, u"Đóng"_s), panel());
        close->setObjectName(u"guideClose"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
        column->addLayout(buttons);
        // Puts the initial focus on the close button, not on the selectable text, so the reader
        // can be dismissed from the keyboard at once.
        close->setFocus();
    }
};

// One dashboard figure: a large number over its caption, in a card with the same accent colour. A
// null value shows as "0"; other values are shown as asStr renders them.
QWidget *docFigure(const QString &label, const QString &name, const json::value &value,
                   const QColor &color)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *figure = kitLabel(value.is_null() ? u"0"_s : asStr(value), 24, color, true);
    figure->setObjectName(name);
    figure->setAlignment(Qt::AlignCenter);
    column->addWidget(figure);
    auto *caption = kitLabel(label, 13, kDocGrey);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    return new WebCard(box, {.accent = color});
}

} // namespace

DocPage::DocPage(ModuleContext ctx, QString key, DocRepository &repo, int initialTab,
                 QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"docPage"_s);
    // The list frames are made before the tab list, because listFrameTab takes their pointers.
    // Each gets a fetch function and a function that turns the fetched rows into a table.
    _categories = _listFrame([this] { return _repo->categories(); },
                             [this](const Rows &rows) { return _categoriesTable(rows); });
    _articles = _listFrame([this] { return _repo->articles(); },
                           [this](const Rows &rows) { return _articlesTable(rows); });
    // Turns a member coroutine into the plain function a tab expects: each call starts the load
    // detached and ties it to _life.
    const auto start = [this](QCoro::Task<> (DocPage::*load)()) {
        return [this, load] { runDetached((this->*load)(), {}, &_life); };
    };
    // The order here fixes the tab indexes: guides 0, dashboard 1, categories 2, articles 3. The
    // _redraw calls use these numbers and kTabCount must equal the length, so moving or adding a
    // tab means changing them together.
    QList<LazyTab> tabs{
        {docText(u"doc.huong_dan"_s, u"Hướng dẫn"_s), [this] { return _guides.has_value(); },
         start(&DocPage::_loadGuides), [this] { return _buildGuides(); }},
        {docText(u"doc.dashboard"_s, u"Dashboard"_s), [this] { return _dashboard.has_value(); },
         start(&DocPage::_loadDashboard), [this] { return _buildDashboard(); }},
        listFrameTab(
            docText(u"doc.danh_muc"_s, u"Danh mục"_s), _categories, [this] { _redraw(2); },
            [this] { return _buildCategories(); }),
        listFrameTab(
            docText(u"doc.bai_viet"_s, u"Bài viết"_s), _articles, [this] { _redraw(3); },
            [this] { return _buildArticles(); }),
    };
    // Brings the requested tab into the range 0 to 3: an initialTab of 7 opens tab 3, and -1 opens
    // tab 0.
    _frame = new LazyTabFrame(std::move(tabs), qBound(0, initialTab, kTabCount - 1),
                              {.clampFirst = true});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 0);
    outer->addWidget(new PageHeader(docText(u"doc.title"_s, u"Tài liệu"_s)));
    outer->addWidget(_frame, 1);
    // Comes last because the loads and _redraw go through _frame, so the member must be assigned
    // before a tab can begin loading.
    _frame->start();
}

DocPage::~DocPage()
{
    // Ends the lifetime in the destructor body, while the members and child widgets still exist;
    // they are destroyed only after it.
    _life.end();
}

void DocPage::_loadTab(int index)
{
    _frame->loadTab(index);
}

// Rebuilds a tab only while it is the current one. Data that arrives for another tab stays in its
// slot, where the builder finds it later.
void DocPage::_redraw(int tab)
{
    if (_frame->current() == tab)
        _frame->redraw();
}

// A failed load puts its message in the red line; the tab's slot stays as it was.
QCoro::Task<> DocPage::_loadGuides()
{
    return _frame->guarded(_fetchGuides());
}

QCoro::Task<> DocPage::_loadDashboard()
{
    return _frame->guarded(_fetchDashboard());
}

// Overlapping loads of one tab each store their answer as it arrives, the later one staying.
QCoro::Task<> DocPage::_fetchGuides()
{
    // Taken before the await, since the page may be destroyed while the request is under way. The
    // watch lives in the coroutine and not in the page, so it can still be asked afterwards; no
    // member may be used before that check.
    auto alive = _life.watch();
    Rows rows = co_await _repo->guides();
    if (alive.expired())
        co_return;
    // The slot is filled before the redraw, because _buildGuides reads it.
    _guides = std::move(rows);
    _redraw(0);
}

QCoro::Task<> DocPage::_fetchDashboard()
{
    auto alive = _life.watch();
    Object answer = co_await _repo->dashboard();
    if (alive.expired())
        co_return;
    _dashboard = std::move(answer);
    _redraw(1);
}

bool DocPage::_canViewArticles() const
{
    return _ctx.can(u"doc.articles.view"_s);
}

QWidget *DocPage::_buildGuides()
{
    // The permission is checked before the data, so a user without it sees the message whether or
    // not the guides have arrived.
    if (!_canViewArticles())
        return docCentred(docText(u"doc.khong_quyen"_s, u"Bạn không có quyền xem tài liệu."_s),
                          u"noPermission"_s);
    // An unset optional means that no answer has arrived yet; a set but empty list means there are
    // no guides and gets its own card below.
    if (!_guides)
        return lazyLoadingText();
    QVBoxLayout *column = nullptr;
    QWidget *tab = docTabColumn(column);
    if (_guides->isEmpty()) {
        auto *empty =
            kitLabel(docText(u"doc.chua_co_hd"_s, u"Chưa có hướng dẫn nào."_s), 14, kDocGrey);
        empty->setObjectName(u"guidesEmpty"_s);
        column->addWidget(new WebCard(empty));
    }
    for (const json::object &group : *_guides) {
        auto *body = new QWidget;
        auto *rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        // A group whose "articles" is not an array still gets its titled card, just without rows;
        // entries that are not objects are skipped.
        const json::value &entries = member(group, "articles");
        if (entries.is_array())
            for (const json::value &entry : entries.get_array())
                if (entry.is_object())
                    rows->addWidget(_guideRow(entry.get_object()));
        auto *card = new WebCard(body, {.title = asStr(member(member(group, "category"), "name"))});
        card->setObjectName(u"guideGroup"_s);
        column->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of being spread over
    // the tab.
    column->addStretch(1);
    return tab;
}

QWidget *DocPage::_guideRow(const Object &entry)
{
    const QString slug = asStr(member(entry, "slug"));
    const QString title = asStr(member(entry, "title"));
    // The slug is captured by copy: `entry` refers into _guides, which a later load replaces while
    // the row may still be on screen.
    auto *row = new DocGuideRow([this, slug] { runDetached(_openGuide(slug), {}, &_life); });
    row->setObjectName(u"guideRow"_s);
    row->setAccessibleName(title);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(10);
    auto *icon = new QLabel(faGlyph(Glyph::circleInfo));
    icon->setFont(faFont(13));
    QPalette p = icon->palette();
    p.setColor(QPalette::WindowText, kDocGrey);
    icon->setPalette(p);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = kitLabel(title, 14, {}, true);
    heading->setObjectName(u"guideRowTitle"_s);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    const QString excerpt = asStr(member(entry, "excerpt"));
    // Without an excerpt no widget is added, so the row is only as high as its title; otherwise
    // the excerpt is cut to two lines.
    if (!excerpt.isEmpty()) {
        auto *sub = new DocElidedText(excerpt, 2, kitFont(12), kDocGrey);
        sub->setObjectName(u"guideRowExcerpt"_s);
        texts->addWidget(sub);
    }
    line->addLayout(texts, 1);
    return row;
}

// Takes the slug by value, so the coroutine keeps its own copy even if the row that started it is
// rebuilt during the request.
QCoro::Task<> DocPage::_openGuide(QString slug)
{
    auto alive = _life.watch();
    Object guide;
    try {
        guide = co_await _repo->guide(slug);
    } catch (const ApiException &e) {
        // The page can also be gone when the request fails, so the notice, which needs `this`, has
        // the same check as the success path.
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    // The dialog's parent is the window and not the tab, so a redraw of the tab leaves an open
    // reader alone.
    auto *dialog = new DocGuideDialog(asStr(member(guide, "title")),
                                      asStr(member(guide, "content")), window());
    // open() returns at once and no pointer is kept, so the dialog has to delete itself when it is
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QWidget *DocPage::_buildDashboard()
{
    if (!_dashboard)
        return lazyLoadingText();
    const Object &d = *_dashboard;
    QVBoxLayout *column = nullptr;
    QWidget *tab = docTabColumn(column);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    // The three figures have the same stretch of 1, so they share the width of the row evenly.
    figures->addWidget(docFigure(docText(u"doc.tong_bai"_s, u"Bài viết"_s), u"totalArticles"_s,
                                 member(d, "totalArticles"), kDocBlue),
                       1);
    figures->addWidget(docFigure(docText(u"doc.tong_dm"_s, u"Danh mục"_s), u"totalCategories"_s,
                                 member(d, "totalCategories"), kDocGrey),
                       1);
    figures->addWidget(docFigure(docText(u"doc.tong_view"_s, u"Lượt xem"_s), u"totalViews"_s,
                                 member(d, "totalViews"), kDocGreen),
                       1);
    column->addLayout(figures);
    column->addWidget(_articleList(docText(u"doc.moi_nhat"_s, u"Bài mới nhất"_s),
                                   u"recentArticles"_s, d, "recentArticles"));
    column->addWidget(_articleList(docText(u"doc.xem_nhieu"_s, u"Xem nhiều nhất"_s), u"topViewed"_s,
                                   d, "topViewed"));
    column->addStretch(1);
    return tab;
}

// The dashboard's compact article lists; the most viewed list also shows the views.
QWidget *DocPage::_articleList(const QString &title, const QString &name, const Object &dashboard,
                               const char *key)
{
    // Compares the characters; a plain == on two const char pointers would compare addresses. The
    // key thus both picks the list in the answer and decides whether views are shown.
    const bool showViews = std::string_view(key) == "topViewed";
    auto *body = new QWidget;
    body->setObjectName(name);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // Counts the lines really added, not the length of the array: for [null, 3] both items are
    // skipped, the count stays 0 and the empty text appears, as it does for an empty array.
    int count = 0;
    const json::value &list = member(dashboard, key);
    if (list.is_array())
        for (const json::value &item : list.get_array()) {
            if (!item.is_object())
                continue;
            ++count;
            auto *line = new QHBoxLayout;
            line->setSpacing(12);
            auto *heading = kitLabel(asStr(member(item, "title")), 14);
            heading->setObjectName(u"articleLineTitle"_s);
            line->addWidget(heading, 1);
            auto *category = kitLabel(asStr(member(item, "category_name")), 12, kDocGrey);
            category->setObjectName(u"articleLineCategory"_s);
            line->addWidget(category);
            if (showViews) {
                auto *views = kitLabel(asStr(member(item, "views")) + u' ' +
                                           docText(u"doc.luot_xem_lc"_s, u"lượt xem"_s),
                                       12, kDocGrey);
                views->setObjectName(u"articleLineViews"_s);
                line->addWidget(views);
            }
            rows->addLayout(line);
        }
    if (count == 0) {
        auto *empty = kitLabel(docText(u"doc.chua_co"_s, u"Chưa có bài viết nào."_s), 14, kDocGrey);
        empty->setObjectName(u"articleListEmpty"_s);
        rows->addWidget(empty);
    }
    return new WebCard(body, {.title = title});
}
