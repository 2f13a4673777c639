#pragma once

// The frame the hotel module's list pages (hotels, room types, service catalogue) share: the
// page header over a body slot, padded and scrolled as one.
//
//   _bodyLayout = pmsListPageFrame(this, new PageHeader(title, actions));

class QVBoxLayout;
class QWidget;

// Lays `page` out as `header` over an empty body slot and returns the slot's layout, which the
// page fills on every render. `page` must have no layout yet.
QVBoxLayout *pmsListPageFrame(QWidget *page, QWidget *header);
