#pragma once

// The screen kit every page is built from, in one include.
//
//   #include "core/kit/ui_kit.h"
//   auto *page = new QVBoxLayout(this);
//   page->addWidget(new PageHeader(u"Đặt phòng"_s, {newButton}));
//   page->addWidget(new WebCard(table, {.title = u"Hôm nay"_s, .padding = {}}));

#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/small_box.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
