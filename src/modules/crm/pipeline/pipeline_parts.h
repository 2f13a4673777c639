#pragma once

// What the pipeline pages share: the tinted badge.
//
//   heading->addWidget(pipelineTintBadge(u"Mặc định"_s, argb(0xFF00A0FD)));

#include <QColor>
#include <QString>

class WebBadge;

// Small text in `color` on the same colour at 15 %.
WebBadge *pipelineTintBadge(const QString &text, const QColor &color);
