#pragma once
// The friend screens' view models, for a screen that uses several of them.

#include "services/social/accept_friend_request_dialog_view_model.h"
#include "services/social/approval_pending_friends_view_model.h"
#include "services/social/friend_detail_view_model.h"
#include "services/social/friend_icon.h"
#include "services/social/friend_list_item_view_model.h"
#include "services/social/friend_scene_model.h"
#include "services/social/friend_status_list_view_model.h"
#include "services/social/qr_code_reader_to_friend_invite_view_model.h"
