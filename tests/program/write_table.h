#pragma once

// The one-write table: the rows of every area (write_rows_<area>.h), or of the one area that
// PALORA_TEST_SHARD names.

#include "write_rows_admin.h"
#include "write_rows_crm.h"
#include "write_rows_office.h"
#include "write_rows_pms.h"
#include "write_rows_restaurant.h"
#include "write_rows_travel.h"

#include <vector>

namespace programtest {

inline const std::vector<WriteRow> &writeRows()
{
    static const std::vector<WriteRow> rows =
        rowsOfShard<WriteRow>({{"crm", crmWriteRows},
                               {"pms", pmsWriteRows},
                               {"restaurant", restaurantWriteRows},
                               {"travel", travelWriteRows},
                               {"office", officeWriteRows},
                               {"admin", adminWriteRows}});
    return rows;
}

} // namespace programtest
