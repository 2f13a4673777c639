/*
 * Shows the answer of one dashboard request as a scrolling page of cards. The AnswerFrame made in
 * the constructor runs the request; each answer is stored in _data, from which _contentView builds
 * a fresh widget tree. The front-desk card and its link appear only when the answer holds a "pms"
 * object, while the tenant card is built in either case. The constructor and the refresh button
 * both load through reload(), and a language change asks the frame to redraw.
 */
#include "modules/dashboard/home_dashboard_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/dashboard/dashboard_repository.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Used for both the grid column and the captions in it, so the values of all rows start at the
// same x.
constexpr int labelColumnWidth = 120;

// A figure's value: large and bold, made smaller only when its column is too narrow for it.
class FigureValue : public QLabel {
public:
    // The range of font sizes that resizeEvent picks from, in steps of 1.
    static constexpr qreal largest = 26;
    static constexpr qreal smallest = 13;

    explicit FigureValue(const QString &text) : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFont(kitFont(largest, QFont::Bold));
        // Keeps the height of the largest font, so the row does not get lower when the text
        // shrinks.
        setMinimumHeight(QFontMetrics(font()).height());
    }
    // A plain QLabel asks for at least the width of its text. With a minimum width of 0 the layout
    // can make it narrower, which is the case resizeEvent handles.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Fits the font to the new width, starting from the largest size each time so that the text
    // grows back when the column widens. The text is set once, in the constructor; a later setText
    // would not be fitted until the next resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        qreal px = largest;
        QFont f = kitFont(px, QFont::Bold);
        // A text 130 wide at size 26 in a column of 100 shrinks to about 20, since 130 * 20 / 26 =
        // 100. At 13 the loop stops even if the text is still too wide.
        while (px > smallest && QFontMetricsF(f).horizontalAdvance(text()) > width()) {
            px -= 1;
            f = kitFont(px, QFont::Bold);
        }
        // Setting a font makes the layout look at the label again, so it is done only when the
        // size really changed.
        if (f != font())
            setFont(f);
    }
};

// A large bold value above its small grey label, centred; the figures of a row share its
// width equally.
QWidget *figure(const QString &objectName, const QString &value, const QString &caption)
{
    auto *box = new QWidget;
    // Ignored drops the width the texts ask for; only then do the equal stretch factors in
    // _pmsCard give equal columns, however long a caption is.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto *number = new FigureValue(value);
    number->setObjectName(objectName);
    QPalette palette = number->palette();
    palette.setColor(QPalette::WindowText, AppColor::text);
    number->setPalette(palette);
    auto *label = fontLabel(caption, kitFont(12.5), AppColor::secondary);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    column->addWidget(number);
    column->addWidget(label);
    // Takes up the spare height below, so values stay level when a neighbour's caption wraps onto
    // more lines.
    column->addStretch(1);
    return box;
}

} // namespace

HomeDashboardPage::HomeDashboardPage(GoToRoute goToRoute, DashboardRepository &repository,
                                     QWidget *parent)
    : QWidget(parent), _goToRoute(std::move(goToRoute)), _repo(&repository)
{
    setObjectName(u"homeDashboardPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first callback starts a request for every load. _data is set before _contentView runs,
    // because _contentView reads it without checking.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->dashboard(), [this](const json::object &data) {
                _data = data;
                return _contentView();
            });
        },
        messageLook(u"dashboard"_s), this);
    layout->addWidget(_frame);
    // Captions are translated while the widgets are built, so a new language shows only once they
    // are built again.
    connect(&AppI18n::instance(), &AppI18n::changed, _frame, &AnswerFrame::redraw);
    // The first load; it needs _frame and so comes last.
    reload();
}

HomeDashboardPage::~HomeDashboardPage() = default;

void HomeDashboardPage::reload()
{
    _frame->reload();
}

// Needs _data to hold an answer. The returned scroll area contains the whole page, including the
// header with the refresh button.
QWidget *HomeDashboardPage::_contentView()
{
    auto *content = new QWidget;
    content->setObjectName(u"dashboardContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    WebButton *refresh = reloadButton([this] { reload(); });
    refresh->setObjectName(u"dashboardRefresh"_s);
    column->addWidget(new PageHeader(t(u"admin.app.home.dashboard"_s, u"Dashboard"_s), {refresh}));

    // if_object() gives null when the value is not an object; the card and its link are then both
    // left out.
    if (const json::object *pms = member(*_data, "pms").if_object()) {
        column->addWidget(_pmsCard(*pms));
        const QString linkText = t(u"admin.app.home.xem_pms"_s, u"Xem PMS Dashboard"_s);
        QPushButton *link = arrowLink(linkText);
        link->setObjectName(u"pmsDashboardLink"_s);
        connect(link, &QPushButton::clicked, this, [this] {
            // The callback may be empty, and calling an empty std::function throws.
            if (_goToRoute)
                _goToRoute(u"admin/pms/dashboard"_s);
        });
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    column->addWidget(_tenantCard(asMap(member(*_data, "tenant"))));
    column->addStretch(1);

    QScrollArea *scroll = pageScroll(content);
    scroll->setObjectName(u"dashboardScroll"_s);
    return scroll;
}

// Each figure gets stretch 1, so four figures take a quarter of the width each, less the spacing.
// The counts are shown as the server sent them; only the revenue goes through formatMoney.
QWidget *HomeDashboardPage::_pmsCard(const json::object &pms)
{
    auto *row = new QWidget;
    auto *figures = new QHBoxLayout(row);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(8);
    figures->addWidget(
        figure(u"arrivalsToday"_s, asStr(member(pms, "arrivalsToday")),
               t(u"admin.app.dashboard.nhan_phong_hom_nay"_s, u"Nhận phòng hôm nay"_s)),
        1);
    figures->addWidget(
        figure(u"departuresToday"_s, asStr(member(pms, "departuresToday")),
               t(u"admin.app.dashboard.tra_phong_hom_nay"_s, u"Trả phòng hôm nay"_s)),
        1);
    figures->addWidget(figure(u"inHouse"_s, asStr(member(pms, "inHouse")),
                              t(u"admin.app.home.dang_luu_tru"_s, u"Đang lưu trú"_s)),
                       1);
    figures->addWidget(
        figure(u"revenueToday"_s, formatMoney(member(pms, "revenueToday")),
               t(u"admin.app.dashboard.doanh_thu_hom_nay"_s, u"Doanh thu hôm nay"_s)),
        1);
    auto *card =
        new WebCard(row, {.title = t(u"admin.app.home.pms_hom_nay"_s, u"Hotel PMS — Hôm nay"_s),
                          .accent = AppColor::brand});
    card->setObjectName(u"pmsTodayCard"_s);
    return card;
}

QWidget *HomeDashboardPage::_tenantCard(const json::object &tenant)
{
    QString name = asStr(member(tenant, "hotel_name"));
    // The hotel's own name comes first: an empty "hotel_name" with "name" set to "Sea View" shows
    // "Sea View".
    if (name.isEmpty())
        name = asStr(member(tenant, "name"));
    // Each row holds the value label's object name, the caption and the value, in the order the
    // loop below unpacks them.
    const QList<std::tuple<QString, QString, QString>> rows = {
        {u"tenantName"_s, t(u"admin.app.home.ten"_s, u"Tên"_s), name},
        {u"tenantEmail"_s, u"Email"_s, asStr(member(tenant, "email"))},
        {u"tenantPhone"_s, t(u"admin.app.home.dien_thoai"_s, u"Điện thoại"_s),
         asStr(member(tenant, "phone"))},
        {u"tenantAddress"_s, t(u"admin.app.home.dia_chi"_s, u"Địa chỉ"_s),
         asStr(member(tenant, "address"))},
    };

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, labelColumnWidth);
    // The value column takes all the extra width, and long values wrap inside it.
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const auto &[objectName, caption, value] : rows) {
        auto *label = fontLabel(caption, kitFont(14, QFont::DemiBold), AppColor::text);
        label->setFixedWidth(labelColumnWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *text = fontLabel(value, kitFont(14), AppColor::text);
        text->setObjectName(objectName);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setAccessibleName(caption);
        label->setBuddy(text);
        grid->addWidget(label, line, 0);
        grid->addWidget(text, line, 1);
        ++line;
    }
    auto *card = new WebCard(
        body, {.title = t(u"admin.app.home.thong_tin_khach_san"_s, u"Thông tin khách sạn"_s),
               .accent = AppColor::border});
    card->setObjectName(u"tenantCard"_s);
    return card;
}
