#pragma once

// The booking engine page's hosted tabs ("photos", "promotions", "currency"): self-contained
// pages that load and save their own data, made anew each time they are shown.

#include <QString>

class PmsRepository;
class QWidget;

// The tab for `key`, or null while that tab is not built (the page shows it empty).
QWidget *makeBookingEngineHostedTab(const QString &key, PmsRepository &repo, bool canManage);
