// The reply records are header-only; this unit compiles all of them with the library.
#include "api/records/account_records.h"
#include "api/records/friend_records.h"
#include "api/records/play_data_records.h"
#include "api/records/player_records.h"
#include "api/records/shop_records.h"
#include "api/records/torv_pro_response.h"
