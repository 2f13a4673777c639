/*
 * Nests a padded column in a scroll area that fills the page. Header and body holder sit above a
 * stretch that takes the spare height, so short content stays at the top.
 */
#include "modules/pms/pms_page_frame.h"

#include "core/page_header.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout *pmsListPageFrame(QWidget *page, QWidget *header)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);
    column->addWidget(header);
    auto *holder = new QWidget;
    auto *body = new QVBoxLayout(holder);
    body->setContentsMargins({});
    column->addWidget(holder);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins({});
    outer->addWidget(pageScroll(content));
    return body;
}
