/*
 * Builds a busy progress bar, and a holder widget that centres one between two equal stretches.
 */
#include "core/kit/loading_spinner.h"

#include "core/base/i18n.h"

#include <QBoxLayout>
#include <QProgressBar>

using namespace Qt::StringLiterals;

QProgressBar *loadingBar()
{
    auto *bar = new QProgressBar;
    bar->setObjectName(u"loadingSpinner"_s);
    // With both ends at 0, QProgressBar shows a busy animation instead of a share done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(160);
    bar->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
    return bar;
}

QWidget *centredLoadingBar(int margin)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(margin, margin, margin, margin);
    row->addStretch(1);
    row->addWidget(loadingBar());
    row->addStretch(1);
    return holder;
}
