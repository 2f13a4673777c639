#pragma once

// What the pipeline pages share: the tinted badge and the one reading of a pipeline's flags.
//
//   heading->addWidget(pipelineTintBadge(u"Mặc định"_s, argb(0xFF00A0FD)));
//   const bool active = pipelineFlag(member(p, "is_active")).value_or(true);

#include <QColor>
#include <QString>
#include <boost/json/value.hpp>
#include <optional>

class WebBadge;

// Small text in `color` on the same colour at 15 %.
WebBadge *pipelineTintBadge(const QString &text, const QColor &color);

// 1, "1" and true are set; 0, "0" and false are unset; anything else (also a missing value)
// is none, for the caller's default.
std::optional<bool> pipelineFlag(const boost::json::value &value);
