#pragma once

// Controls the assignment, nurture and source pages share: the plain icon button of a row, the
// tinted badge that can be pressed, and the grey "no data" card.
//
//   line->addWidget(pipelineIconButton(Glyph::pen, AppColor::secondary, u"Sửa"_s, u"editRule"_s,
//                                      [this, rule] { edit(rule); }));
//   line->addWidget(pipelineBadgeButton(u"Có"_s, green, u"ruleActive"_s, onToggle));

#include <QColor>
#include <QString>
#include <functional>

class QAbstractButton;
class QFont;
class QLabel;
class QWidget;

// An icon without a frame, `size` pixels, whose tooltip is also its accessible name.
QAbstractButton *pipelineIconButton(char32_t icon, const QColor &color, const QString &tip,
                                    const QString &name, std::function<void()> onPressed,
                                    int size = 18);

// The tinted badge of pipelineTintBadge as a button; without `onPressed` it is the plain badge.
QWidget *pipelineBadgeButton(const QString &text, const QColor &color, const QString &name,
                             std::function<void()> onPressed);

// A card with the blue accent holding the grey "Không có dữ liệu." ("pipelineNoData").
QWidget *pipelineNoDataCard();

// The grey "Không có dữ liệu." text itself.
QWidget *pipelineNoDataText();

// A card with the blue accent: the bold title above `content`; named `name`.
QWidget *pipelineTitledCard(const QString &title, QWidget *content, const QString &name);

// The switch symbol of a campaign or source: on and green, or off and grey.
inline constexpr char32_t kPipelineToggleOn = 0xF205;
inline constexpr char32_t kPipelineToggleOff = 0xF204;
inline constexpr char32_t kPipelinePlay = 0xF04B;
inline constexpr char32_t kPipelineSync = 0xF021;
inline constexpr char32_t kPipelineClock = 0xF017;
