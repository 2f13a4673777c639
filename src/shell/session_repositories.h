#pragma once

// The module repositories of one signed-in session, all over the one ApiClient. The main
// window makes them once, in this order, and hands the same objects to every page it builds.
//
//   auto repos = std::make_unique<SessionRepositories>(auth.api());
//   new HotelsPage(ctx, key, repos->pms, selection);

#include "modules/affiliate/affiliate_repository.h"
#include "modules/ai/ai_repository.h"
#include "modules/apiadmin/api_admin_repository.h"
#include "modules/backup/backup_repository.h"
#include "modules/crm/crm_repository.h"
#include "modules/dashboard/dashboard_repository.h"
#include "modules/doc/doc_repository.h"
#include "modules/einvoice/einvoice_repository.h"
#include "modules/feedback/feedback_repository.h"
#include "modules/pms/pms_repository.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/settings/settings_repository.h"
#include "modules/termpages/term_pages_repository.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/tour/tour_repository.h"
#include "modules/transport/transport_repository.h"

// Members are made in declaration order; none sends a request when made.
struct SessionRepositories {
    explicit SessionRepositories(ApiClient &api);
    SessionRepositories(const SessionRepositories &) = delete;
    SessionRepositories &operator=(const SessionRepositories &) = delete;

    PmsRepository pms; // hotel id 0 until a hotel is chosen
    TourRepository tour;
    CrmRepository crm;
    RestaurantRepository rest;
    TransportRepository transport;
    EinvoiceRepository einvoice;
    AiRepository ai;
    TermPagesRepository termPages;
    DocRepository doc;
    ReminderRepository reminder;
    TicketRepository ticket;
    AffiliateRepository affiliate;
    ApiAdminRepository apiAdmin;
    BackupRepository backup;
    DashboardRepository dash; // hotel id kept in step with the hotel selection
    SettingsRepository settings;
    FeedbackRepository feedback;
};
