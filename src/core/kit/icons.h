#pragma once

// The one accessor over the icon font (Font Awesome Free, solid style, embedded as a resource).
//
//   button->setIcon(faIcon(Glyph::plus));              // palette colours for each icon state
//   item->setIcon(faIcon(menuGlyph(node.iconName), Qt::white));
//   paintGlyph(p, cellRect, 0xF236, AppColor::info);   // custom-painted grids
//   label->setFont(faFont(14)); label->setText(faGlyph(Glyph::bell));
//
// kOutlinedCircle is not in the font (its solid style has no outlined circle): faIcon and
// paintGlyph draw it as a ring, faGlyph gives an empty text for it.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

class QPainter;
class QRectF;

inline constexpr char32_t kOutlinedCircle = 0x110000; // beyond Unicode, so never a font glyph

// Glyphs the kit and the shell draw themselves.
namespace Glyph {
inline constexpr char32_t arrowCircleRight = 0xF0A9;
inline constexpr char32_t arrowLeft = 0xF060;
inline constexpr char32_t bars = 0xF0C9;
inline constexpr char32_t bell = 0xF0F3;
inline constexpr char32_t calendar = 0xF133;
inline constexpr char32_t check = 0xF00C;
inline constexpr char32_t chevronDown = 0xF078;
inline constexpr char32_t chevronLeft = 0xF053;
inline constexpr char32_t chevronRight = 0xF054;
inline constexpr char32_t chevronUp = 0xF077;
inline constexpr char32_t circleInfo = 0xF05A;
inline constexpr char32_t copy = 0xF0C5;
inline constexpr char32_t download = 0xF019;
inline constexpr char32_t ellipsisVertical = 0xF142;
inline constexpr char32_t envelope = 0xF0E0;
inline constexpr char32_t eye = 0xF06E;
inline constexpr char32_t fileExport = 0xF56E;
inline constexpr char32_t filter = 0xF0B0;
inline constexpr char32_t floppyDisk = 0xF0C7;
inline constexpr char32_t house = 0xF015;
inline constexpr char32_t lock = 0xF023;
inline constexpr char32_t magnifyingGlass = 0xF002;
inline constexpr char32_t pen = 0xF304;
inline constexpr char32_t plus = 0xF067;
inline constexpr char32_t print = 0xF02F;
inline constexpr char32_t rotate = 0xF2F1;
inline constexpr char32_t signOut = 0xF2F5;
inline constexpr char32_t trash = 0xF1F8;
inline constexpr char32_t triangleExclamation = 0xF071;
inline constexpr char32_t upload = 0xF093;
inline constexpr char32_t user = 0xF007;
inline constexpr char32_t xmark = 0xF00D;
} // namespace Glyph

struct NamedGlyph {
    QStringView name;
    char32_t codePoint;
};

// The icon font at a pixel size (registered on first use).
QFont faFont(int pixelSize);

// The glyph as text for a label or painter using faFont.
QString faGlyph(char32_t codePoint);

// An icon of the glyph at any size. Without `color` it follows the application palette:
// window text, its disabled colour, and the highlighted text when selected. With `color`
// the disabled state is that colour faded.
QIcon faIcon(char32_t codePoint, const QColor &color = {});

// Draws the glyph centred in `rect` at the rect's smaller side.
void paintGlyph(QPainter &painter, const QRectF &rect, char32_t codePoint, const QColor &color);

// The menu's icon names ("hotel", "calendar-alt", ...) in their table order.
std::span<const NamedGlyph> namedGlyphs();
std::optional<char32_t> glyphForName(QStringView name);

// A menu entry's icon: the name with its first "fa-" removed, looked up; else kOutlinedCircle.
char32_t menuGlyph(QStringView iconName);
