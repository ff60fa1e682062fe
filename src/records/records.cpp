// The reply records are header-only; this unit compiles all of them with the library.
#include "records/account_records.h"
#include "records/friend_records.h"
#include "records/play_data_records.h"
#include "records/player_records.h"
#include "records/shop_records.h"
#include "records/torv_pro_response.h"
