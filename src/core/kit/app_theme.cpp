/*
 * Gathers the program's palette and font into a theme value, then installs it together with a
 * style that draws the input fields itself and leaves the rest to Fusion. Building the theme
 * changes nothing in the application; applying it does. From then on Qt calls the style's
 * overrides while it sizes, lays out and paints widgets. The size and rectangle overrides share
 * one padding and one arrow width, so a change to either moves text, arrow and preferred size
 * together. Field outlines and keyboard focus marks come from two static helpers at the end of the
 * class.
 */
#include "core/kit/app_theme.h"

#include "core/frames/form_guards.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Tonal roles of a Material 3 light scheme seeded by 0xFFFF0000 (primary forced to the seed).
namespace Scheme {
constexpr QColor primary = AppColor::brand;
constexpr QColor onPrimary = argb(0xFFFFFFFF);
constexpr QColor surface = argb(0xFFFFFBFF);
// Used at full strength for text and, faded through over(), for disabled text, alternate rows and
// disabled outlines.
constexpr QColor onSurface = argb(0xFF201A19);
constexpr QColor onSurfaceVariant = argb(0xFF534341);
constexpr QColor surfaceVariant = argb(0xFFF5DDDA);
} // namespace Scheme

// The keyboard focus mark: blue, so that it never reads as the red of an error.
constexpr QColor kFocusMark = AppColor::primary;

// Mixes `top` at `opacity` into `below`, channel by channel, and returns an opaque colour; the
// alpha of both inputs is ignored. Black at 0.38 over white gives 255 * 0.62 = 158.1, so 158 in
// each channel.
QColor over(const QColor &top, qreal opacity, const QColor &below)
{
    auto mix = [&](int a, int b) { return qRound(a * opacity + b * (1 - opacity)); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()),
                  mix(top.blue(), below.blue()));
}

QPalette schemePalette()
{
    const QColor white(255, 255, 255);
    // Blended in advance rather than left translucent: #201A19 at 0.38 over white becomes #AAA8A8.
    const QColor disabledText = over(Scheme::onSurface, 0.38, white);
    QPalette p;
    // Writes the same colours to all three groups, Disabled included, so the disabled exceptions
    // have to come after this loop.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, AppColor::page);
        p.setColor(group, QPalette::WindowText, Scheme::onSurface);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, over(Scheme::onSurface, 0.05, white));
        p.setColor(group, QPalette::Text, Scheme::onSurface);
        p.setColor(group, QPalette::PlaceholderText, Scheme::onSurfaceVariant);
        p.setColor(group, QPalette::Button, Scheme::surface);
        p.setColor(group, QPalette::ButtonText, Scheme::onSurface);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Highlight, Scheme::primary);
        p.setColor(group, QPalette::HighlightedText, Scheme::onPrimary);
        p.setColor(group, QPalette::Link, AppColor::primary);
        p.setColor(group, QPalette::LinkVisited, AppColor::primary.darker(130));
        p.setColor(group, QPalette::ToolTipBase, argb(0xFF616161));
        p.setColor(group, QPalette::ToolTipText, white);
        // Bevel roles used by the Fusion style for frames and dividers.
        p.setColor(group, QPalette::Light, white);
        // Halfway between the border grey and white: a red channel of 222 gives 238.5, rounded to
        // 239.
        p.setColor(group, QPalette::Midlight, over(AppColor::border, 0.5, white));
        p.setColor(group, QPalette::Mid, AppColor::border);
        p.setColor(group, QPalette::Dark, AppColor::border); // sunken divider lines
        p.setColor(group, QPalette::Shadow, Scheme::onSurface);
    }
    // Replaces the full-strength text the loop gave the Disabled group; placed before the loop it
    // would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // A selection in a disabled widget is pale with dark text instead of white on the brand red.
    p.setColor(QPalette::Disabled, QPalette::Highlight, Scheme::surfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, Scheme::onSurface);
    return p;
}

// Text fields as the theme draws them: dense, filled white, 10 of padding, a 1-pixel outline of
// radius 4, and a 2-pixel primary outline while focused. A proxy over Fusion rather than a style
// sheet, because an application style sheet stops fonts and palettes from reaching child widgets.
class AppStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style created here.
    AppStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    int styleHint(StyleHint hint, const QStyleOption *opt, const QWidget *w,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022; // a round bullet, as the web console shows
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }

    // A branch that paints an element itself returns at once; falling through to the last line
    // would let Fusion paint its own version over it.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w) const override
    {
        if (pe == PE_PanelLineEdit) {
            // The line edit inside a spin box or an editable combo has no panel of its own.
            if (w && (qobject_cast<const QAbstractSpinBox *>(w->parentWidget()) ||
                      qobject_cast<const QComboBox *>(w->parentWidget())))
                return;
            drawField(p, opt->rect, opt->state);
            return;
        }
        if (pe == PE_FrameLineEdit)
            return; // drawn with the panel
        // Replaces the style's focus rectangle for whichever control asks for one, so the mark
        // looks the same everywhere it is drawn.
        if (pe == PE_FrameFocusRect) {
            drawFocusMark(p, opt->rect);
            return;
        }
        if (pe == PE_PanelButtonCommand || pe == PE_PanelButtonTool || pe == PE_PanelButtonBevel) {
            // Fusion marks focus in the highlight colour, the brand red that reads as an
            // error; the focus mark is drawn in the focus colour instead.
            QStyleOption plain(*opt);
            plain.state &= ~State_HasFocus;
            QProxyStyle::drawPrimitive(pe, &plain, p, w);
            // Both flags are needed: State_KeyboardFocusChange tells that focus was moved with the
            // keyboard, so a button that was merely clicked gets no ring.
            if ((opt->state & State_HasFocus) && (opt->state & State_KeyboardFocusChange))
                drawFocusMark(p, opt->rect);
            return;
        }
        // `w` can be used without a null check here because isTextEdit is false for null. Only the
        // outline is drawn, as the editor's viewport paints its own background.
        if (pe == PE_Frame && isTextEdit(w)) {
            drawField(p, opt->rect, opt->state | (w->hasFocus() ? State_HasFocus : State_None),
                      false);
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override
    {
        // Draws the whole combo box without calling the base: the field first, then the arrow on
        // top of it. The text is not part of this control and is painted separately.
        if (cc == CC_ComboBox) {
            if (const auto *cb = qstyleoption_cast<const QStyleOptionComboBox *>(opt)) {
                if (cb->frame)
                    drawField(p, cb->rect,
                              cb->state | (w && w->hasFocus() ? State_HasFocus : State_None));
                QStyleOption arrow = *cb;
                // Asks this class's own subControlRect, so the arrow stays centred in the same
                // strip that the edit field leaves free.
                const QRect box = subControlRect(CC_ComboBox, cb, SC_ComboBoxArrow, w);
                arrow.rect = QRect(0, 0, 10, 10);
                arrow.rect.moveCenter(box.center());
                // The arrow gets the muted placeholder colour through a copy of the option, which
                // leaves the colour of the combo's own text alone.
                arrow.palette.setColor(QPalette::ButtonText,
                                       cb->palette.color(QPalette::PlaceholderText));
                // Goes through proxy() so that a style wrapped around this one could still replace
                // the arrow.
                proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, p, w);
                return;
            }
        }
        if (cc == CC_ToolButton) {
            // An auto-raised icon button draws no panel, so its focus needs a mark of its own.
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            if ((opt->state & State_HasFocus) && (opt->state & State_KeyboardFocusChange) &&
                (opt->state & State_AutoRaise))
                drawFocusMark(p, opt->rect);
            return;
        }
        if (cc == CC_SpinBox) {
            if (const auto *sb = qstyleoption_cast<const QStyleOptionSpinBox *>(opt)) {
                if (sb->frame)
                    drawField(p, sb->rect, sb->state);
                // The field is already painted, so the base gets a copy with the frame switched
                // off and adds only the rest, such as the up and down buttons; with the frame on
                // it would draw a second outline.
                QStyleOptionSpinBox inner = *sb;
                inner.frame = false;
                inner.subControls &= ~SC_SpinBoxFrame;
                QProxyStyle::drawComplexControl(cc, &inner, p, w);
                return;
            }
        }
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        if (cc == CC_ComboBox) {
            const QRect r = opt->rect;
            switch (sc) {
            case SC_ComboBoxFrame:
                return r;
            case SC_ComboBoxArrow:
                // QRect::right() is the last pixel inside, hence the + 1. In a combo 200 wide at x
                // = 0 the arrow strip starts at 199 + 1 - 28 = 172, and the edit field below
                // covers 10 to 171, so the two meet without overlapping.
                return QRect(r.right() + 1 - kArrow, r.top(), kArrow, r.height());
            case SC_ComboBoxEditField:
                return r.adjusted(kPad, 1, -kArrow, -1);
            // Other parts, such as the popup list, take the base style's rectangle at the end of
            // the method.
            default:
                break;
            }
        }
        if (cc == CC_SpinBox) {
            const QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
            // Moves only the left edge of the text by 2; the buttons stay where Fusion puts them.
            if (sc == SC_SpinBoxEditField)
                return r.adjusted(2, 0, 0, 0);
            return r;
        }
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }

    QRect subElementRect(SubElement se, const QStyleOption *opt, const QWidget *w) const override
    {
        // QLineEdit adds margins of its own, 2 at the sides and 1 above and below, so 8 and 9 here
        // make up the full padding of 10.
        if (se == SE_LineEditContents)
            return opt->rect.adjusted(kPad - 2, kPad - 1, -(kPad - 2), -(kPad - 1));
        return QProxyStyle::subElementRect(se, opt, w);
    }

    QSize sizeFromContents(ContentsType ct, const QStyleOption *opt, const QSize &contents,
                           const QWidget *w) const override
    {
        // One height for every single-line field: a text line, the padding and the outline.
        const int line = (w ? w->fontMetrics() : opt->fontMetrics).height() + 2 * kPad + 2;
        // The three field types ignore the height of `contents` and share `line`: a font 17 high
        // gives 17 + 2 * 10 + 2 = 39.
        switch (ct) {
        case CT_LineEdit:
            return QSize(contents.width() + 2 * (kPad - 2), line);
        case CT_ComboBox:
            // Adds what subControlRect takes away, 10 on the left and 28 for the arrow, plus 2 for
            // the outline.
            return QSize(contents.width() + kPad + kArrow + 2, line);
        case CT_SpinBox:
            // The base width is kept because it already has room for the buttons.
            return QSize(QProxyStyle::sizeFromContents(ct, opt, contents, w).width() + kPad, line);
        default:
            return QProxyStyle::sizeFromContents(ct, opt, contents, w);
        }
    }

    int pixelMetric(PixelMetric pm, const QStyleOption *opt, const QWidget *w) const override
    {
        // Goes with the document margin set in polish: 1 of frame and 9 of margin place the text
        // 10 from the edge, as in the single-line fields.
        if (pm == PM_DefaultFrameWidth && isTextEdit(w))
            return 1;
        return QProxyStyle::pixelMetric(pm, opt, w);
    }

    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        // The margin belongs to the document, not the widget: a document given to the editor later
        // keeps its own margin until the editor is polished again.
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            edit->document()->setDocumentMargin(kPad - 1);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->document()->setDocumentMargin(kPad - 1);
        // Makes Qt repaint the widget when the pointer enters or leaves it.
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->setAttribute(Qt::WA_Hover);
    }
    using QProxyStyle::polish;

private:
    static constexpr int kPad = 10;
    static constexpr int kArrow = 28;

    static bool isTextEdit(const QWidget *w)
    {
        return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
    }

    // A pen 2 wide is centred on its path, so moving the path in by 1 keeps the whole stroke
    // inside `rect`.
    static void drawFocusMark(QPainter *p, const QRect &rect)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(kFocusMark, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 4, 4);
        p->restore();
    }

    // Without `fill` only the outline is painted and what lies under it stays visible.
    static void drawField(QPainter *p, const QRect &rect, State state, bool fill = true)
    {
        const bool enabled = state & State_Enabled;
        // A disabled field shows no focus, even when its state still carries the flag.
        const bool focused = enabled && (state & State_HasFocus);
        const qreal line = focused ? 2 : 1;
        const QColor edge = !enabled  ? over(Scheme::onSurface, 0.12, QColor(255, 255, 255))
                            : focused ? kFocusMark
                                      : AppColor::border;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(edge, line));
        p->setBrush(fill ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        // Half the pen's width keeps the stroke inside the rectangle. For the 1-pixel line, 0.5
        // also puts the path on pixel centres, so antialiasing does not smear it over two pixels.
        const qreal inset = line / 2;
        p->drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), 4, 4);
        p->restore();
    }
};

} // namespace

AppTheme buildAppTheme()
{
    AppTheme theme;
    theme.palette = schemePalette();
    theme.font = QGuiApplication::font();
    // Converts 14 logical pixels to points at 96 per inch: 14 * 72 / 96 = 10.5. The family stays
    // that of the application's current font.
    theme.font.setPointSizeF(14 * 72.0 / 96.0);
    return theme;
}

void applyAppTheme(QApplication &app, const AppTheme &theme)
{
    // QApplication takes ownership of the style. It goes first, so that the palette and font set
    // next are the ones that remain in force.
    QApplication::setStyle(new AppStyle);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    installFormGuards();
    // buildAppTheme leaves the sheet empty, so this runs only for a theme whose caller filled it
    // in.
    if (!theme.styleSheet.isEmpty())
        app.setStyleSheet(theme.styleSheet);
}

QFont kitFont(qreal px, QFont::Weight weight)
{
    // Reads the application font at the time of the call, so a font made before applyAppTheme does
    // not have the theme's font as its base.
    QFont f = QGuiApplication::font();
    // Points may be fractional while QFont's pixel size is an integer: 13.5 pixels become 10.125
    // points.
    f.setPointSizeF(px * 72.0 / 96.0);
    f.setWeight(weight);
    return f;
}

QString colorSheet(const QColor &color)
{
    // QColor::name() leaves out the alpha, so a translucent colour comes out opaque:
    // argb(0x0D000000) gives "color: #000000;".
    return u"color: "_s + color.name() + u';';
}
