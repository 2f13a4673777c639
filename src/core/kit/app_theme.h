#pragma once

// The program's one visual theme, the palette of the screen kit, and its font sizes.
//
//   applyAppTheme(app, buildAppTheme());        // once, before the first window
//   badge = new WebBadge(text, AppColor::success);
//   title->setFont(kitFont(17, QFont::Medium)); // sizes are logical pixels
//   QColor stripe = argb(0x0D000000);           // QColor(QRgb) would drop the alpha
//   hint->setStyleSheet(colorSheet(AppColor::secondary));
//   bar->setStyleSheet(u"#bar { border-bottom: 1px solid %1; }"_s.arg(AppColor::border.name()));

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// A colour written 0xAARRGGBB.
constexpr QColor argb(quint32 v)
{
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
}

namespace AppColor {
inline constexpr QColor primary = argb(0xFF007BFF);
inline constexpr QColor info = argb(0xFF17A2B8);
inline constexpr QColor success = argb(0xFF28A745);
inline constexpr QColor warning = argb(0xFFFFC107);
inline constexpr QColor danger = argb(0xFFDC3545);
inline constexpr QColor secondary = argb(0xFF6C757D);
inline constexpr QColor text = argb(0xFF212529);
inline constexpr QColor border = argb(0xFFDEE2E6);
inline constexpr QColor page = argb(0xFFF4F6F9);
inline constexpr QColor frame = argb(0xFF343A40);
inline constexpr QColor brand = argb(0xFFFF0000);
} // namespace AppColor

// The style sheet that sets just the text colour, "color: #6c757d;", for the pages drawn with
// sheets; a longer sheet names a colour through QColor::name(), "#rrggbb".
QString colorSheet(const QColor &color);

struct AppTheme {
    QPalette palette;
    QFont font;
    QString styleSheet; // empty: the style draws the fields (a sheet would stop font inheritance)
};

// Material-like light theme seeded by the brand colour, which is also its primary colour.
AppTheme buildAppTheme();

// The Fusion-based style (the only one that honours a palette everywhere), palette and font.
void applyAppTheme(QApplication &app, const AppTheme &theme);

// The application font at `px` logical pixels (13.5 stays 13.5: sizes go through points).
QFont kitFont(qreal px, QFont::Weight weight = QFont::Normal);
