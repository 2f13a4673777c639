#pragma once

// The screen kit every page is built from, in one include.
//
//   #include "core/ui_kit.h"
//   auto *page = new QVBoxLayout(this);
//   page->addWidget(new PageHeader(u"Đặt phòng"_s, {newButton}));
//   page->addWidget(new WebCard(table, {.title = u"Hôm nay"_s, .padding = {}}));

#include "core/app_theme.h"
#include "core/icons.h"
#include "core/page_header.h"
#include "core/small_box.h"
#include "core/web_badge.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
