/*
 * Connects one conversation's view model to the fields, list and actions the shell draws. The
 * constructor declares them, Awake builds the model for the friend whose id the transition
 * carried, and its subscriptions stand before OnEnable calls Fetch, so added messages reach the
 * rows through Append. Text goes the other way: typing lands in mInput, Send copies it to the
 * model's SendMsg, and mSending stays raised until OnSend or OnSendFailed lowers it.
 */
#include "ui/screens/social/friend_message_scene.h"

#include <any>

#include "model/account/player.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "services/social/friend_repository.h"
#include "ui/resource_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"
#include "ui/picture.h"

namespace torv::ui {

FriendMessageScene::FriendMessageScene() {
  mCautionVisible = mView.DeclareBool("cautionVisible", false);
  mInput = mView.DeclareText("input");
  mSending = mView.DeclareBool("sending", false);
  mScrollToEnd = mView.DeclareNumber("scrollToEnd", 0);
  mOpponentName = mView.DeclareText("opponentName");
  mMyIcon = mView.DeclareImage("myIcon", ResourceManager::LoadDefaultPlayerIcon());
  mOpponentIcon = mView.DeclareImage("opponentIcon", ResourceManager::LoadDefaultPlayerIcon());
  mView.DeclareLocalized("cautionText", "ChatEmpty");
  mView.DeclareLocalized("sendText", "ChatSend");
  mView.DeclareLocalized("inputHint", "ChatHint");
  mRows = &mView.DeclareList("messages", {{"mine", FieldKind::Bool},
                                          {"content", FieldKind::Text},
                                          {"time", FieldKind::Text},
                                          {"colour", FieldKind::Color}});
  mView.DeclareAction("send", [this] { Send(); });
  mView.DeclareAction<std::string>("edit", [this](const std::string& text) { mInput.Set(text); });
  mView.DeclareAction<std::string>("editFinished", [this](const std::string& text) { EditFinished(text); });
  mView.DeclareAction("back", [] {
    if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
  });
}

void FriendMessageScene::Awake() {
  if (auto* transitions = SceneTransitionManager::Instance()) {
    // The pointer form of any_cast gives null for a missing parameter or one of another type, so
    // mFriendId then keeps its 0 instead of the cast throwing.
    const std::any param = transitions->PopTransitionParam(SceneTransitionManager::kFriendIdParam);
    if (const int* id = std::any_cast<int>(&param)) mFriendId = *id;
  }
  mCautionVisible.Set(false);
  _viewModel = std::make_unique<FriendMessageViewModel>(mFriendId);
  if (auto player = CurrentSocialPlayer()) {
    if (auto f = player->GetFriend(mFriendId)) {
      mOpponentName.Set(f->Name);
      // The one download of the icon may be another screen's; it lands on the friend.
      f->Icon.Subscribe([this](const platform::ImagePtr& icon) {
        if (icon) mOpponentIcon.Set(PictureOf(icon));
      }).AddTo(*this);
    }
  }
  _viewModel->Messages.ObserveAdd()
      .Subscribe([this](const rx::CollectionAddEvent<FriendMessageViewModel::Item>& e) { Append(e.index, e.value); })
      .AddTo(*this);
  // Both counts must be zero: a line already drawn when the request completes keeps the caution
  // hidden, even if the request itself brought none.
  _viewModel->OnRequestComplete = [this](int count) { mCautionVisible.Set(count == 0 && mRows->Size() == 0); };
  // The field takes over whatever the model holds in SendMsg after the send, so the model decides
  // what is left to edit.
  _viewModel->OnSend = [this] {
    mSending.Set(false);
    mInput.Set(_viewModel->SendMsg.Value());
  };
  // The text stays in the field to be sent again.
  _viewModel->OnSendFailed = [this] { mSending.Set(false); };
  _viewModel->ChatMessageReceived.Subscribe([this](const rx::Unit&) { mCautionVisible.Set(false); }).AddTo(*this);
}

void FriendMessageScene::Start() {
  // An empty handle is passed over, which leaves the default icon from the constructor in place.
  const ImageHandle mine = PictureOf(_viewModel->PlayerIcon());
  if (!mine.Empty()) mMyIcon.Set(mine);
}

void FriendMessageScene::OnEnable() {
  mView.Publish();
  if (auto* header = Header::Instance()) {
    header->Show(kTitle, LeftControlType::Back, RightControlType::None);
    header->onClickBack = [] {
      if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
    };
  }
  _viewModel->Fetch();
  _viewModel->ReadAll();
}

void FriendMessageScene::OnDisable() { mView.Withdraw(); }

void FriendMessageScene::OnDestroy() {
  // These callbacks hold a bare this, so they are taken off the model before the scene goes. The
  // model is null when Awake has not run.
  if (_viewModel) {
    _viewModel->OnRequestComplete = nullptr;
    _viewModel->OnSend = nullptr;
    _viewModel->OnSendFailed = nullptr;
  }
  mView.Withdraw();
}

void FriendMessageScene::Append(int index, const FriendMessageViewModel::Item& item) {
  if (!item) return;
  const bool mine = !item->IsOpponent();
  // Skipped null items leave fewer rows than the model has messages, so the index is capped. With
  // a null between two messages, the second comes with index 2 while one row exists, and min(2, 1)
  // puts it at the end.
  mRows->Insert(std::min(index, mRows->Size()), {{"mine", Value(mine)},
                                                  {"content", Value(item->Content())},
                                                  {"time", Value(item->SendTimeAsString())},
                                                  {"colour", Value(item->BaseColor())}});
  mCautionVisible.Set(false);
  mScrollToEnd.Set(mScrollToEnd.Get() + 1);
  if (mine) return;
  // The icon may arrive after the screen has closed, so the callback keeps a Ref and looks the
  // scene up instead of holding this.
  const runtime::Ref<FriendMessageScene> self = GetRef<FriendMessageScene>();
  item->LoadIconIfNotLoaded([self](platform::ImagePtr icon) {
    auto* scene = self.Get();
    if (scene && icon) scene->mOpponentIcon.Set(PictureOf(icon));
  });
}

void FriendMessageScene::EditFinished(const std::string& text) {
  mInput.Set(text);
  _viewModel->SendMsg.SetValue(text);
}

void FriendMessageScene::Send() {
  // One line at a time: a further tap is ignored until the answer to the first has lowered
  // mSending.
  if (mSending.Get()) return;
  // The field's last text counts even when the edit was not finished with Enter.
  _viewModel->SendMsg.SetValue(mInput.Get());
  const std::string text = mInput.Get();
  // Empty text and text of only spaces, tabs or line breaks both give npos, and nothing is sent.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  mCautionVisible.Set(false);
  mSending.Set(true);
  _viewModel->SendMessage();
}

}  // namespace torv::ui
