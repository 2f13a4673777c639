/*
 * Provides a reusable busy bar and the start-up page that centres one.
 */
#include "app/waiting_page.h"

#include <QBoxLayout>
#include <QProgressBar>

using namespace Qt::StringLiterals;

QWidget *makeProgressIndicator(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(u"progressIndicator"_s);
    // Minimum and maximum both 0 make QProgressBar show a busy animation instead of a share done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 6);
    return bar;
}

WaitingPage::WaitingPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"waitingPage"_s);
    auto *column = new QVBoxLayout(this);
    column->addWidget(makeProgressIndicator(this), 0, Qt::AlignCenter);
}
